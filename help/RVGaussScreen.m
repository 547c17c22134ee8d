% RVGaussScreen  Attenuate the centre of a field with a Gaussian screen.
%
%   Fout = RVGaussScreen(w, x_shift, y_shift, T, Fin)
%
% Multiplies every sample by sqrt(1 - (1 - T) exp(-(r/w)^2)), r the distance from
% (x_shift, y_shift): the intensity transmission is T at the centre and rises to 1 outwards,
% its dip falling to 1/e of its depth at r = w. Phases are unchanged.
%
% Arguments:
%   w        - 1/e intensity radius of the dip (same length unit as the grid size)
%   x_shift  - horizontal position of the centre (along the columns of the field)
%   y_shift  - vertical position of the centre (along the rows)
%   T        - intensity transmission at the centre (0 for an opaque centre)
%   Fin      - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout     - the screened field
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVGaussScreen(5e-4, 0, 0, 0, F);
%   I = RVIntensity(1, F);
%
% See also: RVGaussAperture, RVSuperGaussScreen, RVCircScreen
%           docs/conventions.md: axes, rotations, units and the phase convention
