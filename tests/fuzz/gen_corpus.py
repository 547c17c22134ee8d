#!/usr/bin/env python3
"""Writes the seed corpus of the command fuzzer: for every command a well-formed call on two grid
sizes, a call with a corrupted parameter block, a call with a real (Octave-style) field, a call
with its fields as N-D arrays, and well-formed calls under the host conditions the harness reads
after the arguments: a host array failing inside the host (raised, or returned null), little
machine memory left, and a user's interrupt at the first poll.
The byte layout is the one fuzz_commands.cpp decodes; the command order is the one of
tests/support/command_table.cpp. Inputs named regression-* in the corpus are past findings, kept
as they were found; this script does not touch them."""
import os
import sys

# Argument kinds: S scalar, F field, P N x N profile, V column vector, C complex scalar.
COMMANDS = [
    ("RVBegin", "SSS"), ("RVForvard", "SF"), ("RVLensForvard", "SSF"), ("RVConvert", "F"),
    ("RVPipFFT", "SF"), ("RVFresnel", "SF"), ("RVLensFresnel", "SSF"), ("RVForward", "SSSF"),
    ("RVSteps", "SSPF"), ("RVLens", "SSSF"), ("RVTilt", "SSF"), ("RVAxicon", "SSSSF"),
    ("RVZernike", "SSSSF"), ("RVCircAperture", "SSSF"), ("RVCircScreen", "SSSF"),
    ("RVRectAperture", "SSSSSF"), ("RVRectScreen", "SSSSSF"), ("RVGaussAperture", "SSSSF"),
    ("RVGaussScreen", "SSSSF"), ("RVSuperGaussAperture", "SSSSSF"),
    ("RVSuperGaussScreen", "SSSSSF"), ("RVIntAttenuator", "SF"), ("RVGaussHermite", "SSSSF"),
    ("RVRandomPhase", "SSF"), ("RVRandomIntensity", "SF"), ("RVSubIntensity", "PF"),
    ("RVSubPhase", "PF"), ("RVMultIntensity", "PF"), ("RVMultPhase", "PF"),
    ("RVInterpol", "SSSSSSF"), ("RVIntensity", "SF"), ("RVPhase", "F"), ("RVNormal", "F"),
    ("RVStrehl", "F"), ("RVPhaseUnwrap", "SP"), ("RVPolarizer", "SFF"), ("RVBeamMix", "FF"),
    ("RVTransmitMultilayer", "SSCVVSF"), ("RVReflectMultilayer", "SSCVVSF"), ("RVGain", "SSSF"),
    ("RVAngularSpectrum", "SF"), ("RVFocalPlane", "SSSF"),
]

# Indices into the harness's table of values.
ZERO, ONE, HALF, TWO, EIGHT, MM1, MM4, UM1, TENTH = 0, 2, 4, 5, 8, 10, 11, 13, 14

# The scalars of a call, in order; commands whose scalars must be something else to be well
# formed have their own.
SCALARS = [TENTH, ONE, HALF, MM1, ONE, HALF, ONE]
OWN_SCALARS = {
    "RVBegin": [MM4, UM1, EIGHT],  # a grid dimension of 8
    "RVZernike": [TWO, ZERO, MM1, ONE],  # orders n = 2, m = 0
}


def scalar(v):
    return bytes([0, v])


def values(a, b, mode=2):
    return bytes([mode, a, b])


def field(grid=0, corrupt=0, real=False, extra=b""):
    kind = 2 if real else 1
    out = bytes([kind, grid, corrupt]) + extra + values(ONE, HALF)
    if not real:
        out += values(HALF, 0, 0)
    return out


# Argument kind 12 wraps the argument after it as an N-D array (its byte after 12 picks the split).
ND = 12

# The host conditions byte and its k bytes (see Conditions in fuzz_commands.cpp).
RAISE_AT_1 = bytes([1, 0])
NULL_AT_2 = bytes([2, 1])
LITTLE_MEMORY = bytes([8])
INTERRUPT_AT_1 = bytes([16, 0])


def call(index, kinds, nlhs, grid, corrupt=0, real=False, nd=False, conditions=b""):
    scalars = OWN_SCALARS.get(COMMANDS[index][0], SCALARS)
    out = bytes([index, nlhs, len(kinds)])
    s = 0
    for k in kinds:
        if k == "S":
            out += scalar(scalars[s % len(scalars)])
            s += 1
        elif k == "F":
            if nd:
                out += bytes([ND, 0])
            out += field(grid, corrupt, real, bytes([TWO]) * bin(corrupt & 15).count("1"))
        elif k == "P":
            # rows and columns (unused for this kind), the grid, real, the values
            out += bytes([10, 0, 0, grid, 0]) + values(ONE, HALF)
        elif k == "V":
            out += bytes([11, 2, 0, 0]) + values(TWO, HALF, 1)
        elif k == "C":
            out += bytes([3, TWO, 0])
    return out + conditions


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for index, (name, kinds) in enumerate(COMMANDS):
        nlhs = 2 if name == "RVNormal" else 1
        seeds = {
            "8": call(index, kinds, nlhs, 0),
            "16": call(index, kinds, nlhs, 1),
            "block": call(index, kinds, nlhs, 0, corrupt=15),
            "real": call(index, kinds, nlhs, 0, real=True),
            "none": bytes([index, 1, 0]),
            "nd": call(index, kinds, nlhs, 0, nd=True),
            "hostraise": call(index, kinds, nlhs, 0, conditions=RAISE_AT_1),
            "hostnull": call(index, kinds, nlhs, 1, conditions=NULL_AT_2),
            "memory": call(index, kinds, nlhs, 1, conditions=LITTLE_MEMORY),
            "interrupt": call(index, kinds, nlhs, 1, conditions=INTERRUPT_AT_1),
        }
        for tag, data in seeds.items():
            with open(os.path.join(folder, f"seed-{name}-{tag}"), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus"))
