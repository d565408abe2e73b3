# bash completion of penwick: the options, the subcommands and their
# options (read from penwick's own --help texts, so that every subcommand
# is known), the export kinds, and the accounts of the data set after
# --account (penwick balance --names).
_penwick()
{
    local cur prev words cword
    _init_completion -s || return

    # The data directory given so far, for the account names.
    local i dir="" sub="" subat=0
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            -d | --data-dir)
                dir=${words[i + 1]}
                ((i++))
                ;;
            --data-dir=*) dir=${words[i]#--data-dir=} ;;
            -*) ;;
            *)
                sub=${words[i]}
                subat=$i
                break
                ;;
        esac
    done
    local -a ddir=()
    [[ -n $dir ]] && ddir=(-d "$dir")

    case $prev in
        -d | --data-dir)
            _filedir -d
            return
            ;;
        -a | --account)
            if [[ -n $sub ]]; then
                COMPREPLY=($(compgen -W "$("$1" "${ddir[@]}" balance --names 2>/dev/null)" -- "$cur"))
                return
            fi
            ;;
        -o | --output)
            _filedir
            return
            ;;
        --from | --to)
            return
            ;;
    esac

    if [[ -z $sub ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--data-dir --mouse --no-mouse --help --version" -- "$cur"))
        else
            local subs
            subs=$("$1" --help 2>/dev/null | sed -n '/^Subcommands/,$ s/^  \([a-z][a-z-]*\) .*/\1/p')
            COMPREPLY=($(compgen -W "$subs" -- "$cur"))
        fi
        return
    fi

    if [[ $cur == -* ]]; then
        local opts
        opts=$("$1" "$sub" --help 2>/dev/null | sed -n 's/^ *\(-., \)\{0,1\}\(--[a-z-]*\).*/\2/p')
        COMPREPLY=($(compgen -W "$opts" -- "$cur"))
        return
    fi
    case $sub in
        export)
            # The first word is the kind.
            local n=0
            for ((i = subat + 1; i < cword; i++)); do
                case ${words[i]} in
                    -a | --account | --from | --to | -o | --output | -d | --data-dir) ((i++)) ;;
                    -*) ;;
                    *) ((n++)) ;;
                esac
            done
            ((n == 0)) && COMPREPLY=($(compgen -W "csv journal" -- "$cur"))
            ;;
        *) _filedir ;;
    esac
} && complete -F _penwick penwick
