% RVGain  Amplify a field in a thin saturable laser gain sheet.
%
%   Fout = RVGain(Isat, gain, L, Fin)
%
% Every sample's intensity I becomes I*exp(gain*L / (1 + I/Isat)): weak light sees the full
% small-signal gain exp(gain*L), light near or above the saturation intensity less. Only the
% amplitude changes; the phase of every sample is kept. Isat = 0 switches the gain off.
%
% Arguments:
%   Isat  - the saturation intensity, in the units of |E|^2 of the field
%   gain  - the small-signal gain per unit length (1 / grid unit)
%   L     - the length of the gain medium (grid unit)
%   Fin   - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout  - the amplified field
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   F = RVGaussHermite(0, 0, 1, 1e-3, F);
%   F = RVGain(1, 2, 1, F);
%   I = RVIntensity(0, F);
%
% See also: RVIntensity, RVNormal
%           docs/conventions.md: axes, rotations, units and the phase convention
