// The four profile commands: a field combined sample by sample with a user's N x N real array.
#pragma once

#include "core/rayvault.hpp"

namespace rv {

enum class ProfileOp {
    kSubIntensity,   // |out|^2 = p, phase kept
    kSubPhase,       // arg out = p, amplitude kept
    kMultIntensity,  // |out|^2 = p |in|^2, phase kept
    kMultPhase,      // arg out = arg in + p
};

// Writes the N*N output samples from the input samples and the profile values p[k] (column-major,
// element k belongs to sample k), then the parameter block.
void profile_samples(ProfileOp op, const Field& in, const DoubleData& profile, const FieldOut& out);

// What differs between the four commands.
struct ProfileCommand {
    Command frame;
    ProfileOp op;
    Message shape_msg;  // the profile is not N x N
    Message type_msg;   // the profile is sparse or not made of doubles
};

// The whole command: counts, the field (second input), the profile (first input), the output.
Message profile_command(const ProfileCommand& cmd, int nlhs, mxArray* plhs[], int nrhs,
                        const mxArray* prhs[]);

inline constexpr char kIntensityProfileShapeMsg[] =
    "Input intensity array must be square and must have equal dimensions as the input field.";
inline constexpr char kPhaseProfileShapeMsg[] =
    "Input phase array must be square and must have equal dimensions as the input field.";
inline constexpr char kIntensityProfileTypeMsg[] =
    "Input intensity array must be a full (not sparse) array of doubles.";
inline constexpr char kPhaseProfileTypeMsg[] =
    "Input phase array must be a full (not sparse) array of doubles.";

}  // namespace rv
