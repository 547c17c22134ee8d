% RVSuperGaussAperture  Apodize a field with a super-Gaussian aperture.
%
%   Fout = RVSuperGaussAperture(w, n, x_shift, y_shift, R, Fin)
%
% Multiplies every sample by sqrt(R) exp(-(r/w)^(2n) / 2), r the distance from
% (x_shift, y_shift): the intensity becomes R exp(-(r/w)^(2n)) times the input's, R/e at
% r = w for every n. n = 1 is the Gaussian aperture; a large n approaches a hard disc of
% radius w with soft edges. w = 0 is taken as w = 1. Phases are unchanged.
%
% Arguments:
%   w        - 1/e intensity radius (same length unit as the grid size)
%   n        - power of the super-Gaussian (1, 2, 3, ...; not rounded)
%   x_shift  - horizontal position of the centre (along the columns of the field)
%   y_shift  - vertical position of the centre (along the rows)
%   R        - intensity transmission at the centre
%   Fin      - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout     - the apodized field
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVSuperGaussAperture(1.5e-3, 4, 0, 0, 1, F);
%   I = RVIntensity(1, F);
%
% See also: RVGaussAperture, RVSuperGaussScreen, RVCircAperture
%           docs/conventions.md: axes, rotations, units and the phase convention
