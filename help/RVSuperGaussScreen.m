% RVSuperGaussScreen  Attenuate the centre of a field with a super-Gaussian screen.
%
%   Fout = RVSuperGaussScreen(w, n, x_shift, y_shift, T, Fin)
%
% Multiplies every sample by sqrt(1 - (1 - T) exp(-(r/w)^(2n))), r the distance from
% (x_shift, y_shift): the intensity transmission is T at the centre and rises to 1 outwards,
% with a flatter dip and steeper walls as n grows. n = 1 is the Gaussian screen; a screen of
% width w = 0 leaves the field unchanged. Phases are unchanged.
%
% Arguments:
%   w        - 1/e intensity radius of the dip (same length unit as the grid size)
%   n        - power of the super-Gaussian (1, 2, 3, ...; not rounded)
%   x_shift  - horizontal position of the centre (along the columns of the field)
%   y_shift  - vertical position of the centre (along the rows)
%   T        - intensity transmission at the centre
%   Fin      - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout     - the screened field
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVSuperGaussScreen(1e-3, 3, 0, 0, 0.1, F);
%   I = RVIntensity(1, F);
%
% See also: RVGaussScreen, RVSuperGaussAperture, RVCircScreen
%           docs/conventions.md: axes, rotations, units and the phase convention
