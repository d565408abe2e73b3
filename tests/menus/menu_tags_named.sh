#!/bin/sh
# The menu tree names its item tags: every tag an item is built with, the
# tag a menu opens on and every tag the tag switch reads is a named
# constant, so that the item and the switch cannot drift apart.
# Usage: menu_tags_named.sh path/to/menus/menu.cpp
set -u
F=$1
FAILS=0
bad() {
    echo "FAIL: $1"
    echo "$2"
    FAILS=$((FAILS + 1))
}
# case labels of the tag switch
out=$(grep -nE 'case +[0-9]+ *:' "$F") && bad "a case label is a bare number" "$out"
# Menu_Item(Row, Col, Text, SelChar, Tag, ...) and the report table rows
# {Text, SelChar, Tag, Help, Id}: the tag follows the select letter.
out=$(grep -nE "'[^']', *[0-9]+ *[,+]" "$F") && bad "an item tag is a bare number" "$out"
out=$(grep -nE "SelChar, *[0-9]+" "$F") && bad "an item tag is a bare number" "$out"
# Menu_End(InitTag, ...)
out=$(grep -nE 'Menu_End\( *[0-9]+' "$F") && bad "the tag a menu opens on is a bare number" "$out"
[ $FAILS -eq 0 ] || exit 1
echo "every menu tag is named"
