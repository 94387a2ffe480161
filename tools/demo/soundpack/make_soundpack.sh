#!/bin/sh
# Makes the demo world's sound pack in the directory $1: short effects
# synthesised with sox from the recipes below and encoded with oggenc, all at
# 44100 Hz (the only rate the client plays). The names are the ones the demo
# server's "sound" records use.
set -eu
out=$1
work=$out/.work
mkdir -p "$work"
effect() { # name synth-channels file-channels synth-and-effects...
  name=$1 voices=$2 channels=$3
  shift 3
  mkdir -p "$out/$(dirname "$name")"
  # One synth voice per input channel; the effects mix them down.
  sox -q -r 44100 -c "$voices" -n -c "$channels" -b 16 "$work/sound.wav" "$@"
  oggenc -Q -q 4 -o "$out/$name.ogg" "$work/sound.wav"
}
# A greeting: a plucked major chord, played upwards.
effect misc/welcome 3 1 synth 1.0 pluck C4 pluck E4 pluck G4 delay 0 0.12 0.24 remix - \
  fade 0 1.0 0.4 norm -3
# A door: a slow, wobbling sawtooth through a low-pass filter.
effect doors/creak 1 1 synth 0.8 sawtooth 90-150 tremolo 14 70 lowpass 1200 fade 0.05 0.8 0.25 \
  norm -4
# A hit: a short thump of filtered noise.
effect combat/hit 1 1 synth 0.18 brownnoise lowpass 700 fade 0 0.18 0.14 norm -2
# A battle cry: a rising square wave, overdriven.
effect combat/battlecry 1 1 synth 0.6 square 220-330 overdrive 8 fade 0.02 0.6 0.2 norm -6
# A death: a falling tone that shudders and fades.
effect combat/death 1 1 synth 1.3 sine 420-70 tremolo 7 50 fade 0 1.3 0.7 norm -3
# A level-up: an arpeggio up to the octave.
effect misc/levelup 4 1 synth 1.0 sine C5 sine E5 sine G5 sine C6 delay 0 0.14 0.28 0.42 remix - \
  fade 0 1.0 0.35 norm -4
# A spell: a rising shimmer, slightly different on each side.
effect magic/cast 2 2 synth 1.1 sine 600-1800 sine 640-1900 tremolo 11 45 reverb 40 \
  fade 0.05 1.1 0.4 norm -5
rm -rf "$work"
touch "$out.stamp"
