#!/bin/sh
# Makes the decoder's test files in the directory $1 with sox and oggenc:
# short tones at 44.1 kHz (mono, stereo, three channels), one at 48 kHz, long
# ones for the size limit, damaged copies and a file that is not Ogg at all.
set -eu
out=$1
mkdir -p "$out"
cd "$out"
tone() { # name rate channels seconds [sox effects]
  name=$1 rate=$2 channels=$3 seconds=$4
  shift 4
  sox -q -n -r "$rate" -c "$channels" -b 16 "$name.wav" synth "$seconds" sine 440 vol 0.5 "$@"
  oggenc -Q -o "$name.ogg" "$name.wav" 2>&1 | grep -v "^Skipping chunk" || true
  rm -f "$name.wav"
}
tone mono 44100 1 0.5
tone stereo 44100 2 0.5
tone three 44100 3 0.5
tone rate48k 48000 1 0.5
tone long_mono 44100 1 11
tone long_stereo 44100 2 11
tone ten_stereo 44100 2 10
# The tone on the left only, silence on the right.
tone left_only 44100 2 0.5 remix 1 0
# Noise, which compresses badly: half the file still holds a second of it.
sox -q -n -r 44100 -c 2 -b 16 two_stereo.wav synth 2 whitenoise vol 0.3
oggenc -Q -o two_stereo.ogg two_stereo.wav
rm -f two_stereo.wav
# The first 100 bytes: the identification header is cut.
head -c 100 stereo.ogg >cut_header.ogg
# Half of a two-second file: the headers are whole, the last pages missing.
size=$(wc -c <two_stereo.ogg)
head -c $((size / 2)) two_stereo.ogg >cut_half.ogg
printf 'RIFF, but not really; certainly not an Ogg Vorbis stream.\n' >not_ogg.ogg
: >empty.ogg
touch stamp
