% RVBeamMix  Superpose two fields coherently.
%
%   Fout = RVBeamMix(Fin1, Fin2)
%
% Returns the sample-by-sample sum of two fields on the same grid, as where two beams meet
% (interference). Both must have the same grid dimension and grid size and be in normal
% coordinates. The wavelengths are not compared: the result carries their mean.
%
% Arguments:
%   Fin1  - the first field; its grid size and FFT state are kept
%   Fin2  - the second field
%
% Returns:
%   Fout  - the sum of the two fields
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   F1 = RVTilt(1e-3, 0, F);
%   F2 = RVTilt(-1e-3, 0, F);
%   F = RVBeamMix(F1, F2);
%   I = RVIntensity(1, F);
%
% See also: RVPolarizer, RVTilt, RVIntensity
%           docs/conventions.md: axes, rotations, units and the phase convention
