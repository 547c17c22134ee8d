% RVGaussAperture  Apodize a field with a Gaussian aperture.
%
%   Fout = RVGaussAperture(w, x_shift, y_shift, R, Fin)
%
% Multiplies every sample by sqrt(R) exp(-r^2 / (2 w^2)), r the distance from
% (x_shift, y_shift): the intensity becomes R exp(-(r/w)^2) times the input's, R at the centre
% and R/e at r = w. Phases are unchanged.
%
% Arguments:
%   w        - 1/e intensity radius (same length unit as the grid size)
%   x_shift  - horizontal position of the centre (along the columns of the field)
%   y_shift  - vertical position of the centre (along the rows)
%   R        - intensity transmission at the centre (1 for a lossless aperture)
%   Fin      - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout     - the apodized field
%
% Example:
%   F = RVBegin(5e-3, 633e-9, 128);
%   F = RVGaussAperture(1e-3, 0, 0, 1, F);
%   I = RVIntensity(1, F);
%
% See also: RVGaussScreen, RVSuperGaussAperture, RVCircAperture
%           docs/conventions.md: axes, rotations, units and the phase convention
