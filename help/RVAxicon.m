% RVAxicon  Pass a field through an axicon (a conical lens).
%
%   Fout = RVAxicon(phi, n1, x_shift, y_shift, Fin)
%
% Multiplies every sample by exp(-i k theta r), a cone about (x_shift, y_shift), with
% k = 2 pi / lambda and
%   theta = asin(n1 cos(phi/2)) + phi/2 - pi/2
% the deflection of a ray that runs along the axis through a glass cone of top angle phi and
% refractive index n1 and is refracted at the cone face by Snell's law (positive towards the
% axis; a concave cone, phi > pi, gives a negative theta). A plane wave behind it forms a
% Bessel-like beam. Where |n1 cos(phi/2)| > 1 the ray is totally reflected inside the cone
% and the command stops with "Total internal reflection in the axicon: |n1*cos(phi/2)|
% exceeds 1." (for n1 = 1.5 below a top angle of 96.4 degrees). The field must be in normal
% coordinates (use RVConvert first otherwise).
%
% Changed in 1.1: earlier versions took theta = asin(n1 cos(phi/2) + phi/2 - pi/2), the
% small-angle limit of the refraction. For n1 = 1.5 that gave 0.04348 rad instead of
% 0.04384 at a top angle of 170 degrees (0.8 % short), 0.1647 instead of 0.1896 at 140
% (13 % short) and 0.2284 instead of 0.3245 at 120 (30 % short), and either NaN samples
% or a wrong cone under total internal reflection.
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
%           docs/conventions.md: axes, rotations, units and the phase convention
