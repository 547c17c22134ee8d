% RVStrehl  Strehl ratio of a field.
%
%   SR = RVStrehl(Fin)
%
% Returns |sum of the samples|^2 / (sum of their moduli)^2: the on-axis far-field intensity
% relative to that of the same amplitudes with a flat phase. It is 1 when all samples share one
% phase and falls with the phase variance sigma^2 roughly as exp(-sigma^2) for small
% aberrations. It does not depend on the grid size.
%
% Arguments:
%   Fin   - the input field (from RVBegin or any other command)
%
% Returns:
%   SR    - the Strehl ratio, a real number between 0 and 1
%
% A field that is zero everywhere is an error.
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVCircAperture(2e-3, 0, 0, F);
%   F = RVZernike(2, 0, 2e-3, 0.3, F);
%   SR = RVStrehl(F);
%
% See also: RVZernike, RVNormal, RVIntensity
%           docs/conventions.md: axes, rotations, units and the phase convention
