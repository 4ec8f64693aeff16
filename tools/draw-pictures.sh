#!/usr/bin/env bash
# Draws Tavlin's pictures: the banner, the About picture, the four panel buttons, the three
# tray pictures, the program icon (also as a Windows icon file) and the pictures of the shipped
# language folders.
#
# Usage: tools/draw-pictures.sh            (from anywhere; writes into the source tree)
#
# Needs ImageMagick (`magick` or `convert`) with its SVG reader (Debian: imagemagick and
# libmagickcore-6.q16-6-extra) and, for the lettering, the DejaVu fonts (Debian:
# fonts-dejavu-core). The build never runs this script: its results are committed.
#
# Small pictures are drawn on a canvas 8 or 16 times larger and scaled down with a box
# filter, which gives clean anti-aliased edges without ringing. Flags are drawn at their
# natural size so that their bands keep hard edges.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
assets="$root/assets"
lang="$root/lang"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if command -v magick >/dev/null 2>&1; then
    im=(magick)
elif command -v convert >/dev/null 2>&1; then
    im=(convert)
else
    echo "draw-pictures: ImageMagick (magick or convert) is needed" >&2
    exit 1
fi

# The font file that fontconfig finds for a pattern, or nothing when it is no DejaVu font.
font_file() {
    local file=""
    if command -v fc-match >/dev/null 2>&1; then
        file="$(fc-match -f '%{file}' "$1" 2>/dev/null || true)"
    fi
    case "$file" in
    *DejaVu*) echo "$file" ;;
    *)
        echo "draw-pictures: DejaVu font '$1' not found, using the default font" >&2
        echo ""
        ;;
    esac
}
# Font options for ImageMagick; empty (its default font) when DejaVu is missing.
bold_font=()
book_font=()
file="$(font_file 'DejaVu Sans:bold')" && [[ -n "$file" ]] && bold_font=(-font "$file")
file="$(font_file 'DejaVu Sans')" && [[ -n "$file" ]] && book_font=(-font "$file")

# House colours.
orange='#FFA715'
blue='#0046D5'
black='#000000'
white='#FFFFFF'
ink='#1E1E1E' # near-black for outlines

# Writes a PNG without time stamps, so that re-running the script gives the same bytes.
save_png() { # <input> <output>
    "${im[@]}" "$1" -strip -define png:exclude-chunks=date,time "PNG32:$2"
}
# Writes a baseline JPEG, full colour resolution (no chroma subsampling), without metadata.
save_jpg() { # <input> <output>
    "${im[@]}" "$1" -strip -background "$white" -alpha remove -alpha off \
        -sampling-factor 1x1 -quality 95 "JPG:$2"
}
# Scales a supersampled drawing down to <size> with a box filter.
shrink() { # <input> <size> <output>
    "${im[@]}" "$1" -filter Box -resize "$2" "$3"
}

# Polygon points of a gear: <cx> <cy> <outer radius> <inner radius> <teeth>.
gear_points() {
    awk -v cx="$1" -v cy="$2" -v ro="$3" -v ri="$4" -v n="$5" 'BEGIN {
        pi = atan2(0, -1); step = 2 * pi / n; out = ""
        for (i = 0; i < n; i++) {
            a = i * step - pi / 2
            # each tooth: flank up, flat top, flank down, flat root
            split("-0.30 -0.18 0.18 0.30", f, " ")
            split("0 1 1 0", r, " ")
            for (k = 1; k <= 4; k++) {
                rad = r[k] ? ro : ri
                ang = a + f[k] * step
                out = out sprintf("%.1f,%.1f ", cx + rad * cos(ang), cy + rad * sin(ang))
            }
        }
        print out
    }'
}

# Polygon points of a five-pointed star: <cx> <cy> <outer radius> <inner radius> <angle of
# the first tip, degrees, 0 = right, 90 = down>.
star_points() {
    awk -v cx="$1" -v cy="$2" -v ro="$3" -v ri="$4" -v a0="$5" 'BEGIN {
        pi = atan2(0, -1); out = ""
        for (i = 0; i < 10; i++) {
            rad = i % 2 ? ri : ro
            ang = (a0 + i * 36) * pi / 180
            out = out sprintf("%.1f,%.1f ", cx + rad * cos(ang), cy + rad * sin(ang))
        }
        print out
    }'
}

mkdir -p "$assets"

###############################################################################
# Panel buttons, 32x32 on white, drawn at 256x256 (one pixel = 8 units).
###############################################################################

# Memory details: a memory chip with pins on both sides and a notch.
pins=""
for y in 72 104 136 168; do
    pins+="rectangle 32,$y 63,$((y + 15)) rectangle 192,$y 223,$((y + 15)) "
done
"${im[@]}" -size 256x256 "xc:$white" \
    -fill "$ink" -draw "$pins" \
    -fill "$blue" -draw "roundrectangle 56,40 199,215 20,20" \
    -fill "$white" -draw "circle 92,76 92,92" \
    -fill "$orange" -draw "rectangle 88,168 167,183" \
    "$work/details.png"
shrink "$work/details.png" 32x32 "$work/details32.png"
save_png "$work/details32.png" "$assets/button_details.png"

# Configuration: a large blue gear and a small orange one.
"${im[@]}" -size 256x256 "xc:$white" \
    -fill "$blue" -draw "polygon $(gear_points 104 148 92 70 10)" \
    -fill "$white" -draw "circle 104,148 104,178" \
    -fill "$orange" -draw "polygon $(gear_points 196 60 52 38 8)" \
    -fill "$white" -draw "circle 196,60 196,76" \
    "$work/config.png"
shrink "$work/config.png" 32x32 "$work/config32.png"
save_png "$work/config32.png" "$assets/button_config.png"

# Language: a globe, blue disc with white meridians and parallels.
"${im[@]}" -size 256x256 "xc:$white" \
    -fill "$blue" -draw "circle 128,128 128,16" \
    -fill none -stroke "$white" -strokewidth 12 \
    -draw "ellipse 128,128 48,112 0,360" \
    -stroke none -fill "$white" \
    -draw "rectangle 120,16 135,239" \
    -draw "rectangle 16,120 239,135" \
    -draw "rectangle 16,72 239,79" \
    -draw "rectangle 16,176 239,183" \
    -fill none -stroke "$white" -strokewidth 16 -draw "circle 128,128 128,8" \
    "$work/language.png"
shrink "$work/language.png" 32x32 "$work/language32.png"
save_png "$work/language32.png" "$assets/button_language.png"

# Log: a sheet with orange bullets and blue lines.
rows=""
for y in 64 104 144 184; do
    rows+="fill $orange rectangle 88,$y 103,$((y + 15)) fill $blue rectangle 120,$y 175,$((y + 15)) "
done
"${im[@]}" -size 256x256 "xc:$white" \
    -fill "$white" -stroke "$ink" -strokewidth 16 \
    -draw "roundrectangle 56,24 200,232 16,16" \
    -stroke none -draw "$rows" \
    "$work/log.png"
shrink "$work/log.png" 32x32 "$work/log32.png"
save_png "$work/log32.png" "$assets/button_log.png"

###############################################################################
# Tray pictures, 16x16 with transparency, drawn at 256x256 (one pixel = 16 units).
# A coloured disc with a dark rim (for light trays) inside a thin light halo (for
# dark trays), holding a small white memory chip. Edges lie on whole pixels.
###############################################################################
tray() { # <name> <fill> <rim>
    "${im[@]}" -size 256x256 xc:none \
        -fill '#FFFFFFC0' -draw "circle 128,128 128,2" \
        -fill "$3" -draw "circle 128,128 128,14" \
        -fill "$2" -draw "circle 128,128 128,32" \
        -fill "$white" \
        -draw "rectangle 80,64 175,191" \
        -draw "rectangle 64,96 79,111 rectangle 64,144 79,159" \
        -draw "rectangle 176,96 191,111 rectangle 176,144 191,159" \
        "$work/tray_$1.png"
    shrink "$work/tray_$1.png" 16x16 "$work/tray16_$1.png"
    save_png "$work/tray16_$1.png" "$assets/tray_$1.png"
}
tray red '#E02020' '#7A0E0E'
tray yellow '#F2B800' '#6E5200'
tray green '#22A83A' '#0E5A1C'

###############################################################################
# About picture, 20x26 on the orange band: a white disc with a blue "i".
###############################################################################
"${im[@]}" -size 160x208 "xc:$orange" \
    -fill "$white" -draw "circle 80,104 80,26" \
    -fill "$blue" -draw "roundrectangle 72,56 87,71 4,4" \
    -draw "rectangle 72,80 87,151" \
    "$work/about.png"
shrink "$work/about.png" 20x26 "$work/about20.png"
save_png "$work/about20.png" "$assets/about.png"

###############################################################################
# Program icon: the scalable drawing, rendered to 48x48 and 32x32.
# An orange rounded square holding a blue memory chip with white pins and a white "T".
###############################################################################
# Every edge lies on a multiple of 3 units, so that it falls on whole pixels at 48 and at 32.
cat >"$assets/tavlin.svg" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <title>Tavlin</title>
  <rect x="0" y="0" width="48" height="48" rx="9" ry="9" fill="$orange" stroke="none"/>
  <g fill="$white" stroke="none">
    <rect x="3" y="9" width="6" height="3"/>
    <rect x="3" y="18" width="6" height="3"/>
    <rect x="3" y="27" width="6" height="3"/>
    <rect x="3" y="36" width="6" height="3"/>
    <rect x="39" y="9" width="6" height="3"/>
    <rect x="39" y="18" width="6" height="3"/>
    <rect x="39" y="27" width="6" height="3"/>
    <rect x="39" y="36" width="6" height="3"/>
  </g>
  <rect x="9" y="6" width="30" height="36" rx="3" ry="3" fill="$blue" stroke="none"/>
  <g fill="$white" stroke="none">
    <rect x="15" y="12" width="18" height="6"/>
    <rect x="21" y="12" width="6" height="24"/>
  </g>
</svg>
EOF
for size in 48 32; do
    "${im[@]}" -background none -density $((72 * 16)) "$assets/tavlin.svg" \
        -filter Box -resize "${size}x${size}" "$work/icon$size.png"
    save_png "$work/icon$size.png" "$assets/tavlin-$size.png"
done

# The Windows program icon, one image for each size that Windows shows at the usual display
# scales (16 to 256); the 256 one is kept as PNG inside the icon file, as Windows expects.
for size in 16 24 32 48 64 256; do
    "${im[@]}" -background none -density $((72 * 16)) "$assets/tavlin.svg" \
        -filter Box -resize "${size}x${size}" "PNG32:$work/ico$size.png"
done
"${im[@]}" "$work"/ico{16,24,32,48,64,256}.png -strip \
    -define png:exclude-chunks=date,time "ICO:$assets/tavlin.ico"

###############################################################################
# Banner, 244x60 JPEG: the chip, the name and the tagline on the orange band.
###############################################################################
# The program icon's chip stands at the left; its orange square melts into the band.
"${im[@]}" -size 244x60 "xc:$orange" \
    "$assets/tavlin-48.png" -geometry +6+6 -composite \
    "${bold_font[@]}" -pointsize 30 -fill "$white" -annotate +60+34 "Tavlin" \
    "${book_font[@]}" -pointsize 11 -fill "$black" -annotate +61+50 "free your memory" \
    "$work/banner.png"
save_jpg "$work/banner.png" "$assets/banner.jpg"

###############################################################################
# Language folder pictures, 40x26 JPEG: <Name>_2.jpg the flag, <Name>_1.jpg the
# language's code (two letters, and the region where one language has two folders).
###############################################################################
flag_english() { # a St George cross
    "${im[@]}" -size 40x26 "xc:$white" -fill '#CE1124' \
        -draw "rectangle 17,0 22,25" -draw "rectangle 0,10 39,15" "$1"
}
flag_espanol() { # red, yellow (twice as high), red
    "${im[@]}" -size 40x26 'xc:#C60B1E' -fill '#FFC400' -draw "rectangle 0,7 39,18" "$1"
}
flag_italiano() { # green, white, red
    "${im[@]}" -size 40x26 "xc:$white" -fill '#009246' -draw "rectangle 0,0 12,25" \
        -fill '#CE2B37' -draw "rectangle 27,0 39,25" "$1"
}
flag_deutsch() { # black, red, gold
    "${im[@]}" -size 40x26 'xc:#DD0000' -fill "$black" -draw "rectangle 0,0 39,8" \
        -fill '#FFCE00' -draw "rectangle 0,17 39,25" "$1"
}
flag_francais() { # blue, white, red
    "${im[@]}" -size 40x26 "xc:$white" -fill '#0055A4' -draw "rectangle 0,0 12,25" \
        -fill '#EF4135' -draw "rectangle 27,0 39,25" "$1"
}
flag_polski() { # white over red
    "${im[@]}" -size 40x26 "xc:$white" -fill '#DC143C' -draw "rectangle 0,13 39,25" "$1"
}
flag_russkiy() { # white, blue, red
    "${im[@]}" -size 40x26 "xc:$white" -fill '#0039A6' -draw "rectangle 0,9 39,16" \
        -fill '#D52B1E' -draw "rectangle 0,17 39,25" "$1"
}
# Flags with discs and stars are drawn 8 times larger (one pixel = 8 units) and scaled down.
flag_portugues() { # green at the hoist, red, and a yellow disc on the line between them
    "${im[@]}" -size 320x208 'xc:#FF0000' -fill '#006600' -draw "rectangle 0,0 127,207" \
        -fill '#FFE000' -draw "circle 128,104 128,52" \
        -fill "$white" -stroke '#FF0000' -strokewidth 8 \
        -draw "path 'M 108,80 L 148,80 L 148,116 Q 148,136 128,140 Q 108,136 108,116 Z'" \
        "$work/portugues.png"
    shrink "$work/portugues.png" 40x26 "$1"
}
flag_turkce() { # red with a white crescent and a white star pointing to the hoist
    "${im[@]}" -size 320x208 'xc:#E30A17' \
        -fill "$white" -draw "circle 104,104 104,52" \
        -fill '#E30A17' -draw "circle 117,104 117,62.4" \
        -fill "$white" -draw "polygon $(star_points 170 104 26 10 180)" \
        "$work/turkce.png"
    shrink "$work/turkce.png" 40x26 "$1"
}
flag_zhongwen() { # red with a large and four small yellow stars in the upper hoist
    local stars="" x y cx cy ro ri angle
    for s in "10 2" "12 4" "12 7" "10 9"; do
        read -r x y <<<"$s"
        # On the flag's grid of 30 x 20 units (10.4 drawing units each), each small star has a
        # radius of one unit and points one tip at the centre of the large star, at (5, 5).
        read -r cx cy ro ri angle < <(awk -v x="$x" -v y="$y" 'BEGIN {
            u = 10.4; print x * u, y * u, u, u * 0.382, atan2(5 - y, 5 - x) * 45 / atan2(1, 1) }')
        stars+="polygon $(star_points "$cx" "$cy" "$ro" "$ri" "$angle") "
    done
    "${im[@]}" -size 320x208 'xc:#EE1C25' -fill '#FFDE00' \
        -draw "polygon $(star_points 52 52 31.2 11.9 -90)" -draw "$stars" \
        "$work/zhongwen.png"
    shrink "$work/zhongwen.png" 40x26 "$1"
}
# Polygon points of a sun or star with <n> rays: <cx> <cy> <outer radius> <inner radius> <n>
# <angle of the first tip, degrees>.
ray_points() {
    awk -v cx="$1" -v cy="$2" -v ro="$3" -v ri="$4" -v n="$5" -v a0="$6" 'BEGIN {
        pi = atan2(0, -1); out = ""
        for (i = 0; i < 2 * n; i++) {
            rad = i % 2 ? ri : ro
            ang = (a0 + i * 180 / n) * pi / 180
            out = out sprintf("%.1f,%.1f ", cx + rad * cos(ang), cy + rad * sin(ang))
        }
        print out
    }'
}
flag_ukrainska() { # blue over yellow
    "${im[@]}" -size 40x26 'xc:#0057B7' -fill '#FFD700' -draw "rectangle 0,13 39,25" "$1"
}
flag_nederlands() { # red, white, blue
    "${im[@]}" -size 40x26 "xc:$white" -fill '#AE1C28' -draw "rectangle 0,0 39,8" \
        -fill '#21468B' -draw "rectangle 0,17 39,25" "$1"
}
flag_magyar() { # red, white, green
    "${im[@]}" -size 40x26 "xc:$white" -fill '#CD2A3E' -draw "rectangle 0,0 39,8" \
        -fill '#436F4D' -draw "rectangle 0,17 39,25" "$1"
}
flag_balgarski() { # white, green, red
    "${im[@]}" -size 40x26 "xc:$white" -fill '#00966E' -draw "rectangle 0,9 39,16" \
        -fill '#D62612' -draw "rectangle 0,17 39,25" "$1"
}
flag_srpski() { # red, blue, white
    "${im[@]}" -size 40x26 "xc:$white" -fill '#C6363C' -draw "rectangle 0,0 39,8" \
        -fill '#0C4076' -draw "rectangle 0,9 39,16" "$1"
}
flag_romana() { # blue, yellow, red
    "${im[@]}" -size 40x26 'xc:#FCD116' -fill '#002B7F' -draw "rectangle 0,0 12,25" \
        -fill '#CE1126' -draw "rectangle 27,0 39,25" "$1"
}
flag_indonesia() { # red over white
    "${im[@]}" -size 40x26 "xc:$white" -fill '#FF0000' -draw "rectangle 0,0 39,12" "$1"
}
flag_svenska() { # a yellow cross on blue, the upright nearer the hoist
    "${im[@]}" -size 40x26 'xc:#006AA7' -fill '#FECC02' \
        -draw "rectangle 12,0 16,25" -draw "rectangle 0,11 39,15" "$1"
}
flag_nihongo() { # a red disc on white, three fifths of the height across
    "${im[@]}" -size 320x208 "xc:$white" -fill '#BC002D' -draw "circle 160,104 160,41.6" \
        "$work/nihongo.png"
    shrink "$work/nihongo.png" 40x26 "$1"
}
flag_ellinika() { # nine blue and white stripes, a white cross on blue in the upper hoist
    local stripes="" i
    for i in 0 2 4 6 8; do
        stripes+="rectangle 0,$((i * 208 / 9)) 319,$(((i + 1) * 208 / 9 - 1)) "
    done
    "${im[@]}" -size 320x208 "xc:$white" -fill '#0D5EAF' -draw "$stripes" \
        -draw "rectangle 0,0 114,114" \
        -fill "$white" -draw "rectangle 46,0 68,114" -draw "rectangle 0,46 114,68" \
        "$work/ellinika.png"
    shrink "$work/ellinika.png" 40x26 "$1"
}
flag_catala() { # nine stripes, yellow and red, yellow at both edges
    local stripes="" i
    for i in 1 3 5 7; do
        stripes+="rectangle 0,$((i * 208 / 9)) 319,$(((i + 1) * 208 / 9 - 1)) "
    done
    "${im[@]}" -size 320x208 'xc:#FCDD09' -fill '#DA121A' -draw "$stripes" "$work/catala.png"
    shrink "$work/catala.png" 40x26 "$1"
}
flag_cestina() { # white over red, a blue wedge from the hoist to the middle
    "${im[@]}" -size 320x208 "xc:$white" -fill '#D7141A' -draw "rectangle 0,104 319,207" \
        -fill '#11457E' -draw "polygon 0,0 160,104 0,208" "$work/cestina.png"
    shrink "$work/cestina.png" 40x26 "$1"
}
flag_slovencina() { # white, blue, red, and the red shield with the white double cross
    "${im[@]}" -size 320x208 "xc:$white" -fill '#0B4EA2' -draw "rectangle 0,72 319,135" \
        -fill '#EE1C25' -draw "rectangle 0,136 319,207" \
        -fill "$white" -draw "path 'M 64,40 L 144,40 L 144,120 Q 144,164 104,180 Q 64,164 64,120 Z'" \
        -fill '#EE1C25' -draw "path 'M 70,46 L 138,46 L 138,120 Q 138,158 104,173 Q 70,158 70,120 Z'" \
        -fill '#0B4EA2' -draw "path 'M 74,140 Q 104,122 134,140 Q 124,160 104,169 Q 84,160 74,140 Z'" \
        -fill "$white" -draw "rectangle 99,56 109,146" \
        -draw "rectangle 84,72 124,80" -draw "rectangle 80,94 128,103" \
        "$work/slovencina.png"
    shrink "$work/slovencina.png" 40x26 "$1"
}
flag_tiengviet() { # a yellow star on red
    "${im[@]}" -size 320x208 'xc:#DA251D' -fill '#FFFF00' \
        -draw "polygon $(star_points 160 104 62 23.7 -90)" "$work/tiengviet.png"
    shrink "$work/tiengviet.png" 40x26 "$1"
}
flag_arabiya() { # red, white, black, and a golden eagle in the middle (the Egyptian flag)
    "${im[@]}" -size 320x208 "xc:$white" -fill '#CE1126' -draw "rectangle 0,0 319,71" \
        -fill "$black" -draw "rectangle 0,136 319,207" \
        -fill '#C09300' -draw "polygon 160,76 174,88 196,84 172,104 172,128 160,134 148,128 148,104 124,84 146,88" \
        "$work/arabiya.png"
    shrink "$work/arabiya.png" 40x26 "$1"
}
flag_farsi() { # green, white, red, and the red emblem in the middle (the Iranian flag)
    "${im[@]}" -size 320x208 "xc:$white" -fill '#239F40' -draw "rectangle 0,0 319,71" \
        -fill '#DA0000' -draw "rectangle 0,136 319,207" \
        -fill none -stroke '#DA0000' -strokewidth 7 \
        -draw "arc 136,80 176,128 100,260" -draw "arc 144,80 184,128 -80,80" \
        -stroke none -fill '#DA0000' -draw "rectangle 156,76 163,132" \
        "$work/farsi.png"
    shrink "$work/farsi.png" 40x26 "$1"
}
flag_ivrit() { # two blue stripes on white and the blue Star of David between them
    "${im[@]}" -size 320x208 "xc:$white" -fill '#0038B8' \
        -draw "rectangle 0,20 319,50" -draw "rectangle 0,157 319,187" \
        -fill none -stroke '#0038B8' -strokewidth 7 \
        -draw "polygon 160,66 193,123 127,123" -draw "polygon 160,142 193,85 127,85" \
        "$work/ivrit.png"
    shrink "$work/ivrit.png" 40x26 "$1"
}
flag_portuguesbrasil() { # green, a yellow rhombus, a blue disc with a white band
    "${im[@]}" -size 320x208 'xc:#009C3B' -fill '#FFDF00' \
        -draw "polygon 160,18 302,104 160,190 18,104" \
        -fill '#002776' -draw "circle 160,104 160,54" \
        -fill none -stroke "$white" -strokewidth 8 -draw "arc 96,80 224,208 215,325" \
        "$work/portuguesbrasil.png"
    shrink "$work/portuguesbrasil.png" 40x26 "$1"
}
flag_zhongwenfanti() { # red, a blue canton with a white sun of twelve rays
    "${im[@]}" -size 320x208 'xc:#FE0000' -fill '#000095' -draw "rectangle 0,0 159,103" \
        -fill "$white" -draw "polygon $(ray_points 80 52 40 22 12 -90)" \
        -fill '#000095' -draw "circle 80,52 80,30" \
        -fill "$white" -draw "circle 80,52 80,34" \
        "$work/zhongwenfanti.png"
    shrink "$work/zhongwenfanti.png" 40x26 "$1"
}
# One trigram of the Korean flag: three bars, each whole (1) or broken (0), drawn across the
# line from the centre at <angle> degrees, starting <distance> units out.
trigram() { # <angle> <distance> <bar> <bar> <bar>
    local out="" k
    for k in 0 1 2; do
        local whole=${*:$((3 + k)):1} r=$(($2 + k * 14))
        if [[ $whole == 1 ]]; then
            out+="rectangle $r,-25 $((r + 9)),25 "
        else
            out+="rectangle $r,-25 $((r + 9)),-4 rectangle $r,4 $((r + 9)),25 "
        fi
    done
    echo "push graphic-context translate 160,104 rotate $1 $out pop graphic-context"
}
flag_hangugeo() { # white, the red and blue taegeuk and the four black trigrams
    "${im[@]}" -size 320x208 "xc:$white" \
        -draw "translate 160,104 rotate 33.7
               fill #CD2E3A path 'M -52,0 A 52,52 0 0,1 52,0 Z'
               fill #0047A0 path 'M -52,0 A 52,52 0 0,0 52,0 Z'
               fill #CD2E3A circle -26,0 -26,26
               fill #0047A0 circle 26,0 26,26" \
        -fill "$black" \
        -draw "$(trigram 213.7 68 1 1 1)" -draw "$(trigram -33.7 68 0 1 0)" \
        -draw "$(trigram 146.3 68 1 0 1)" -draw "$(trigram 33.7 68 0 0 0)" \
        "$work/hangugeo.png"
    shrink "$work/hangugeo.png" 40x26 "$1"
}
code_picture() { # <code> <output>: the code in orange on black, in a thin orange frame
    local size=15
    ((${#1} <= 2)) || size=9 # a code with its region, such as PT-BR
    "${im[@]}" -size 38x24 "xc:$black" -bordercolor "$orange" -border 1 \
        "${bold_font[@]}" -pointsize "$size" -fill "$orange" -gravity center -annotate +0+0 "$1" \
        "$2"
}
for entry in Arabiya:AR Balgarski:BG Catala:CA Cestina:CS Deutsch:DE Ellinika:EL English:EN \
    Espanol:ES Farsi:FA Francais:FR Hangugeo:KO Indonesia:ID Italiano:IT Ivrit:HE Magyar:HU \
    Nederlands:NL Nihongo:JA Polski:PL Portugues:PT PortuguesBrasil:PT-BR Romana:RO Russkiy:RU \
    Slovencina:SK Srpski:SR Svenska:SV TiengViet:VI Turkce:TR Ukrainska:UK Zhongwen:ZH \
    ZhongwenFanti:ZH-TW; do
    name="${entry%%:*}"
    code="${entry##*:}"
    mkdir -p "$lang/$name"
    "flag_${name,,}" "$work/flag_$name.png"
    save_jpg "$work/flag_$name.png" "$lang/$name/${name}_2.jpg"
    code_picture "$code" "$work/code_$name.png"
    save_jpg "$work/code_$name.png" "$lang/$name/${name}_1.jpg"
done

echo "draw-pictures: pictures written to $assets and $lang"
