#!/bin/sh
# usage: build.sh SRC_ROOT OUT [compiler]
S=$1; O=$2; CXX=${3:-g++}
$CXX -std=c++20 -O3 -DNDEBUG -flto -I$S/src -o $O $S/bench/real6_bench.cpp $S/src/runtime/real6/*.cpp /tmp/h/stub.cpp -lbenchmark_main -lbenchmark -lmpfr -lgmp -lpthread
