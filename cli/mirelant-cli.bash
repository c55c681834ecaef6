# bash completion for mirelant-cli.
# The subcommands and their options are read from the synopsis of
# "mirelant-cli --help", so completion follows the installed program.

_mirelant_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local synopsis
    synopsis=$(mirelant-cli --help 2>/dev/null |
        sed -n 's/^  mirelant-cli \([a-z][a-z]*\) /\1 /p' | tr -d '[]')

    if ((COMP_CWORD == 1)); then
        local commands
        commands=$(awk '{ print $1 }' <<<"$synopsis" | sort -u)
        mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
        return
    fi

    local command=${COMP_WORDS[1]}
    # "option argument" pairs of this subcommand, e.g. "-o OUTPUT", "--seed N";
    # an option without an argument ("--quiet") stands alone.
    local pairs
    pairs=$(awk -v c="$command" '$1 == c {
        for (i = 2; i <= NF; i++) if ($i ~ /^-/) print $i, (i < NF && $(i + 1) !~ /^-/ ? $(i + 1) : "")
    }' <<<"$synopsis" | sort -u)

    local argument
    argument=$(awk -v o="$prev" '$1 == o { print $2; exit }' <<<"$pairs")
    case $argument in
        "") ;;
        OUTPUT | *FILE)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
        *"|"*) # one word of a choice: "first|last|repeated|single"
            mapfile -t COMPREPLY < <(compgen -W "${argument//|/ }" -- "$cur")
            return
            ;;
        *) return ;; # a number, a mark or a rule: nothing to offer
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(awk '{ print $1 }' <<<"$pairs" | sort -u) --help" -- "$cur")
        return
    fi
    compopt -o filenames 2>/dev/null
    if [[ $command == merge ]]; then
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}
complete -F _mirelant_cli mirelant-cli
