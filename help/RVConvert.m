% RVConvert  Return a field from spherical coordinates to normal coordinates.
%
%   Fout = RVConvert(Fin)
%
% A field from RVLensForvard or RVLensFresnel lacks the spherical phase of the converging or
% diverging beam; its curvature records it. RVConvert multiplies that phase back into the
% samples and sets the curvature to 0, so that RVLens, RVAxicon, RVSteps and the other commands
% that need normal coordinates accept the field. The spherical phase is centred on the sample
% (N div 2, N div 2), where RVLensForvard keeps the optical axis on either side of a focus. The
% grid is not changed. A field already in normal coordinates comes back unchanged.
%
% Arguments:
%   Fin   - the input field, in spherical or normal coordinates
%
% Returns:
%   Fout  - the same field in normal coordinates (curvature 0)
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 64);
%   F = RVLensForvard(2, 1, F);
%   F = RVConvert(F);
%   P = RVPhase(F);
%
% See also: RVLensForvard, RVLensFresnel, RVLens
%           docs/conventions.md: axes, rotations, units and the phase convention
