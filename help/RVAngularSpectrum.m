% RVAngularSpectrum  Propagate a field over a distance by the exact (non-paraxial) transfer function.
%
%   Fout = RVAngularSpectrum(z, Fin)
%
% Transforms the field to its spectrum of plane waves, multiplies each plane wave of spatial
% frequency (fx, fy) by the exact free-space transfer function of distance z and transforms
% back:
%
%   exp(i 2 pi z sqrt(1/lambda^2 - fx^2 - fy^2))       for fx^2 + fy^2 <= 1/lambda^2,
%   exp(-2 pi |z| sqrt(fx^2 + fy^2 - 1/lambda^2))      beyond (evanescent waves).
%
% Unlike RVForvard, whose transfer function is the paraxial (Fresnel) one, this holds for
% waves at any angle to the axis, so it is right at distances of a few wavelengths behind
% small structures and for strongly diverging beams; for paraxial beams the two agree. The
% on-axis wave (fx = fy = 0) gets exp(i 2 pi z / lambda): the plane-wave phase of the signed
% distance is part of the transfer function. Evanescent waves decay for either sign of z.
% Negative z propagates backward and undoes a forward step for every propagating wave.
%
% The grid (size, N) and the sample order are those of RVForvard, and so is the wrap-around
% at the grid edges: the field is periodic over the grid, so a beam that spreads beyond the
% grid comes back in from the other side. The grid spacing limits the angles represented:
% waves up to sin(theta) = lambda N / (2 size) are on the grid; with a spacing below
% lambda/2 every propagating angle is there. The field must be in normal coordinates: a
% field from RVLensForvard or RVLensFresnel needs RVConvert first.
%
% Arguments:
%   z     - propagation distance, in the unit of the grid size; any sign
%   Fin   - the input field (from RVBegin or any other command), in normal coordinates
%
% Returns:
%   Fout  - the propagated field on the same grid, with the same parameters
%
% Example:
%   F = RVBegin(20e-6, 500e-9, 256);
%   F = RVRectAperture(1e-6, 1e-6, 0, 0, 0, F);
%   F = RVAngularSpectrum(1.5e-6, F);
%   I = RVIntensity(1, F);
%
% See also: RVForvard, RVFresnel, RVForward, RVFocalPlane
