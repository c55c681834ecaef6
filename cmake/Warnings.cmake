# Warnings are set per target, never globally, so third-party code keeps its own.
function(mirelant_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual)
  if(MIRELANT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
