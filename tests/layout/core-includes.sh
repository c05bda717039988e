#!/usr/bin/env bash
# Fails when a file of the core (the floors below the forms) includes a form, ui/ or a widget header.
# Usage: core-includes.sh SOURCE_DIR QTWIDGETS_INCLUDE_DIR
set -euo pipefail
src=$1/src
widgets=$2

# The core's folders and files; the widget-side files that live beside them are listed apart.
core=(ordering data context engine mail jobs cli)
# A second front-end's folder is checked as soon as it exists.
[[ -d $src/web ]] && core+=(web)
widget_side=(context/Platform.h context/Platform.cpp context/HolderDialogs.h context/HolderDialogs.cpp)

# Class headers of the widget library, plus the print dialogs (widgets of the print module).
mapfile -t widget_headers < <(ls "$widgets" | grep -E '^Q[A-Za-z]+$')
widget_headers+=(QtWidgets QPrintDialog QPrintPreviewDialog QPrintPreviewWidget QPageSetupDialog)
declare -A is_widget
for h in "${widget_headers[@]}"; do is_widget[$h]=1; done

status=0
files=()
for entry in "${core[@]}"; do
    if [[ -d $src/$entry ]]; then
        while IFS= read -r f; do files+=("${f#"$src"/}"); done < <(find "$src/$entry" -name '*.h' -o -name '*.cpp' | sort)
    elif [[ -f $src/$entry ]]; then
        files+=("$entry")
    else
        echo "missing core entry: $entry"; status=1
    fi
done
[[ ${#files[@]} -gt 0 ]] || { echo "no core files found"; exit 1; }

for f in "${files[@]}"; do
    skip=0
    for w in "${widget_side[@]}"; do [[ $f == "$w" ]] && skip=1; done
    [[ $skip == 1 ]] && continue
    while IFS= read -r line; do
        name=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")
        bad=
        case $name in
            ui/* | app/* | order/* | card/* | holders/* | statement/* | reports/* \
                | QtWidgets/*) bad="a form or ui/" ;;
            print/* | QtPrintSupport/* | QPrinter | QPrinterInfo) bad="the printer support (widgets)" ;;
        esac
        [[ -z $bad && -n ${is_widget[$name]:-} ]] && bad="the widget library"
        [[ -z $bad && ( $name == context/Platform.h || $name == context/HolderDialogs.h ) ]] && bad="the widget-side boxes"
        if [[ -n $bad ]]; then
            echo "$f includes $name ($bad)"
            status=1
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$src/$f")
done
[[ $status == 0 ]] && echo "core files checked: ${#files[@]}"
exit $status
