# Reads sources.manifest (its head says the format) for shell scripts. Source this file, then
#   rv_manifest_read ROOT
# fills, with paths relative to ROOT:
#   RV_LIB[numerics|core|mex_entry|local_host]   the library's files, blank-separated
#   RV_GROUPS            group names in the order they first appear
#   RV_GROUP[g]          the group's shared files
#   RV_COMMANDS          command names in manifest order
#   RV_CMD_GROUP[c]      the command's group
#   RV_CMD_FILES[c]      the command's own files
# and returns 1 with a message naming the line at the first malformed one.

rv_manifest_read() {
    local root="$1" file="$1/sources.manifest"
    local n=0 line kind name group f
    local -a fields
    declare -gA RV_LIB=([numerics]="" [core]="" [mex_entry]="" [local_host]="")
    declare -gA RV_GROUP=() RV_CMD_GROUP=() RV_CMD_FILES=()
    declare -ga RV_GROUPS=() RV_COMMANDS=()
    declare -A seen=()
    [ -f "$file" ] || { echo "$file: not found" >&2; return 1; }
    while IFS= read -r line || [ -n "$line" ]; do
        n=$((n + 1))
        line="${line%$'\r'}"
        line="${line%%#*}"
        read -r -a fields <<< "$line"
        [ ${#fields[@]} -eq 0 ] && continue
        if [ ${#fields[@]} -lt 3 ]; then
            echo "$file:$n: expected KIND NAME FILE..., got '$line'" >&2
            return 1
        fi
        kind="${fields[0]}"
        name="${fields[1]}"
        fields=("${fields[@]:2}")
        if [ "$kind" = command ]; then
            group="${fields[0]}"
            fields=("${fields[@]:1}")
            if [ ${#fields[@]} -eq 0 ]; then
                echo "$file:$n: command $name of group $group lists no source" >&2
                return 1
            fi
        elif [ "$kind" = group ]; then
            group="$name"
        fi
        for f in "${fields[@]}"; do
            case "$f" in
                /* | .. | ../* | */../* | */..)
                    echo "$file:$n: $f is not a path inside the source tree" >&2
                    return 1
                    ;;
            esac
            if [ ! -f "$root/$f" ]; then
                echo "$file:$n: no source file $f" >&2
                return 1
            fi
            if [ -n "${seen[$f]:-}" ]; then
                echo "$file:$n: $f is listed twice" >&2
                return 1
            fi
            seen[$f]=1
        done
        case "$kind" in
            library)
                if [ -z "${RV_LIB[$name]+set}" ]; then
                    echo "$file:$n: unknown library '$name'" >&2
                    return 1
                fi
                RV_LIB[$name]="${RV_LIB[$name]:+${RV_LIB[$name]} }${fields[*]}"
                ;;
            group | command)
                if [[ ! "$group" =~ ^[a-z][a-z0-9_]*$ ]]; then
                    echo "$file:$n: '$group' is no group name (lower case, digits, _)" >&2
                    return 1
                fi
                if [ -z "${RV_GROUP[$group]+set}" ]; then
                    RV_GROUPS+=("$group")
                    RV_GROUP[$group]=""
                fi
                if [ "$kind" = group ]; then
                    RV_GROUP[$group]="${RV_GROUP[$group]:+${RV_GROUP[$group]} }${fields[*]}"
                else
                    if [[ ! "$name" =~ ^[A-Za-z][A-Za-z0-9_]*$ ]]; then
                        echo "$file:$n: '$name' is no command name (a C++ identifier)" >&2
                        return 1
                    fi
                    if [ -n "${RV_CMD_GROUP[$name]+set}" ]; then
                        echo "$file:$n: command $name is defined twice" >&2
                        return 1
                    fi
                    RV_COMMANDS+=("$name")
                    RV_CMD_GROUP[$name]="$group"
                    RV_CMD_FILES[$name]="${fields[*]}"
                fi
                ;;
            *)
                echo "$file:$n: unknown kind '$kind' (library, group or command)" >&2
                return 1
                ;;
        esac
    done < "$file"
    local l
    for l in numerics core mex_entry; do
        if [ -z "${RV_LIB[$l]}" ]; then
            echo "$file: library $l lists no source" >&2
            return 1
        fi
    done
    if [[ "${RV_LIB[mex_entry]}" == *" "* ]]; then
        echo "$file: library mex_entry is one file" >&2
        return 1
    fi
}
