#!/usr/bin/env python3
"""Writes the about box's tune: a Standard MIDI File (format 1, 960 ticks per quarter
note) of the "Ode to Joy" theme from Beethoven's Ninth Symphony (public domain), with a
conductor track, a melody, a bass and a chord track.

Usage: scripts/make-about-tune.py launcher/resources/about_tune.mid
"""
import struct
import sys

TPQ = 960
Q = TPQ

# The theme, as (MIDI note, length in quarters).
E4, F4, G4, D4, C4 = 64, 65, 67, 62, 60
PHRASE_A = [(E4, 1), (E4, 1), (F4, 1), (G4, 1), (G4, 1), (F4, 1), (E4, 1), (D4, 1),
            (C4, 1), (C4, 1), (D4, 1), (E4, 1)]
MELODY = (PHRASE_A + [(E4, 1.5), (D4, 0.5), (D4, 2)] +
          PHRASE_A + [(D4, 1.5), (C4, 0.5), (C4, 2)])
# One root per bar of four quarters: C G C G | C G C G(C).
BASS = [48, 43, 48, 43, 48, 43, 43, 48]
CHORDS = {48: (60, 64, 67), 43: (59, 62, 67)}


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def track(events):
    """events: (absolute tick, bytes of the event); gives the whole track chunk."""
    body, last = b"", 0
    for tick, data in sorted(events, key=lambda e: e[0]):
        body += var_len(tick - last) + data
        last = tick
    body += var_len(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def notes(channel, program, sequence, velocity):
    events, tick = [(0, bytes([0xC0 | channel, program]))], 0
    for pitches, quarters in sequence:
        length = int(quarters * Q)
        for pitch in pitches:
            events.append((tick, bytes([0x90 | channel, pitch, velocity])))
            events.append((tick + length - 1, bytes([0x80 | channel, pitch, 0])))
        tick += length
    return events


def main(path):
    tempo = 60_000_000 // 112
    conductor = [(0, b"\xff\x03" + var_len(8) + b"Ode Joy!"),
                 (0, b"\xff\x51\x03" + tempo.to_bytes(3, "big")),
                 (0, b"\xff\x58\x04\x04\x02\x18\x08")]
    melody = notes(0, 73, [((p,), q) for p, q in MELODY], 100)       # flute
    bass = notes(1, 32, [((p,), 4) for p in BASS], 80)                # acoustic bass
    chords = notes(2, 48, [(CHORDS[p], 4) for p in BASS], 55)         # strings
    tracks = [track(conductor), track(melody), track(bass), track(chords)]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TPQ)
    with open(path, "wb") as out:
        out.write(header + b"".join(tracks))


if __name__ == "__main__":
    main(sys.argv[1])
