#!/bin/bash
# What the installer's pages show, from what it carries: makensis packs the
# pages' strings (UTF-16) and every file, the licence page's too, into one
# LZMA stream (NSIS's lc=3, lp=0, pb=2) after its first header, 28 bytes from
# 4 before its signature; the stream opens with 5 bytes of properties. xz
# stops with an error at what follows it.
source "$(dirname "$0")/harness.sh"
needs_build "$setup" "$zip" "$build/installer-welcome.bmp" "$build/installer-header.bmp"
needs_tools unzip xz perl iconv identify
begin
unzip_game

carried="$work/setup-data"
signature=$(LC_ALL=C grep -obUaP '\xef\xbe\xad\xdeNullsoftInst' "$setup" | head -n1 | cut -d: -f1)
tail -c +$((${signature:-0} - 4 + 28 + 5 + 1)) "$setup" |
    xz -dc --format=raw --lzma1=lc=3,lp=0,pb=2,dict=64MiB >"$carried" 2>/dev/null
# carries FILE: the installer holds FILE's bytes.
carries() {
    perl -0777 -e 'open(my $h, "<:raw", $ARGV[0]) && open(my $n, "<:raw", $ARGV[1]) or exit 2;
        my ($haystack, $needle) = (scalar <$h>, scalar <$n>); exit(index($haystack, $needle) < 0)' \
        "$carried" "$1"
}
# carriesText TEXT: the installer holds TEXT as a string of its pages.
carriesText() { printf '%s' "$1" | iconv -t UTF-16LE >"$work/string" && carries "$work/string"; }

# The licence page: Coilrun's licence as a player reads it, the one the zip
# holds, not packaging/copyright in Debian's machine-readable format.
licence="$folder/licenses/coilrun.txt"
holder=$(sed -n '/^Files: \*$/,/^$/s/^Copyright: //p' "$root/packaging/copyright")
if [ ! -s "$carried" ]; then
    fail "the installer's data could not be unpacked (signature at ${signature:-none})"
elif grep -q '^\(Format\|Upstream-Name\|Files\|Copyright\|License\|Comment\): \|^ ' "$licence" ||
    ! grep -q "^Copyright $holder"$'\r$' "$licence"; then
    fail "licenses\\coilrun.txt is not the plain licence with the copyright \"$holder\"" \
        "$(head -n 12 "$licence")"
elif ! carries "$licence" || LC_ALL=C grep -qa '^Upstream-Name: Coilrun$' "$carried"; then
    fail "the installer's licence page is not licenses\\coilrun.txt, or it carries packaging/copyright"
else
    pass "the licence page and licenses\\coilrun.txt: Coilrun's licence in plain words (Copyright $holder)"
fi

# The foot of every page names the game and its version, not NSIS.
if carriesText "Coilrun $version" && ! carriesText "Nullsoft Install System"; then
    pass "the installer's pages say \"Coilrun $version\" at their foot, not \"Nullsoft Install System\""
else
    fail "the installer's branding line is not \"Coilrun $version\", or NSIS's is still there"
fi

# The welcome and finish pages' picture and the header's: drawn from the icon
# at the sizes the pages show, and the ones the installer carries (NSIS's
# stock pictures otherwise).
pictures=""
for picture in "installer-welcome.bmp 164x314" "installer-header.bmp 150x57"; do
    file="$build/${picture% *}"
    size=$(identify -format '%wx%h' "$file" 2>/dev/null)
    [ "$size" = "${picture#* }" ] && carries "$file" || pictures+=" ${picture% *} (${size:-missing})"
done
if [ -z "$pictures" ]; then
    pass "the installer's welcome, finish and header pictures are the game's, 164 x 314 and 150 x 57"
else
    fail "the installer's pictures: not carried, or not at the pages' sizes:$pictures"
fi

summary
