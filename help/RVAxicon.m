% RVAxicon  Pass a field through an axicon (a conical lens).
%
%   Fout = RVAxicon(phi, n1, x_shift, y_shift, Fin)
%
% Multiplies every sample by exp(-i k theta r), a cone about (x_shift, y_shift), with
% k = 2 pi / lambda and theta = asin(n1 cos(phi/2) + phi/2 - pi/2) the deflection angle of a
% glass cone of top angle phi and refractive index n1. A plane wave behind it forms a
% Bessel-like beam. When the sum lies outside [-1, 1] the samples become NaN. The field must
% be in normal coordinates (use RVConvert first otherwise).
%
% Arguments:
%   phi      - top angle of the cone, in radians (pi is a flat plate)
%   n1       - refractive index of the axicon material
%   x_shift  - horizontal position of the cone's tip (same length unit as the grid size)
%   y_shift  - vertical position of the cone's tip
%   Fin      - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout     - the field behind the axicon
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVAxicon(179 * pi / 180, 1.5, 0, 0, F);
%   F = RVForvard(0.5, F);
%   I = RVIntensity(1, F);
%
% See also: RVLens, RVForvard, RVConvert
