#!/bin/sh
# Draws doc/libraries.png: the project's libraries and what each links, from CMake's own graph
# (cmake --graphviz), executables and outside libraries left out, reduced to the direct links.
# Needs graphviz (dot, tred).
set -e
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_EXECUTABLES FALSE)
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "qcustomplot;.*_autogen.*;fuzz.*")
OPTIONS
cmake -S . -B "$tmp" -G Ninja -DK352_BENCH=OFF --graphviz="$tmp/libs.dot" > /dev/null
# No legend, boxes, the lowest layer on top.
sed -e '/subgraph clusterLegend/,/^}/d' -e 's/, shape = octagon//' \
    -e 's/^node \[/node [ shape = box,/' -e 's/^digraph "k352_4" {/digraph "k352_4" {\nrankdir = BT;/' \
    "$tmp/libs.dot" | tred | dot -Tpng -Gdpi=80 -o doc/libraries.png
echo "doc/libraries.png"
