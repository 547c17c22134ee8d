% RVForward  Propagate a field by direct integration of the Fresnel diffraction integral.
%
%   Fout = RVForward(z, NewSize, NewNumber, Fin)
%
% Evaluates the paraxial (Fresnel) diffraction integral over the distance z directly, onto a
% new square grid of side NewSize with NewNumber x NewNumber samples. The input is taken as
% constant over each of its cells and the kernel is integrated exactly over every cell with
% the Fresnel integrals, so the result stays right where the kernel's phase changes by more
% than a cell. No FFT is used: the grid may be of any size and dimension, odd ones included,
% and nothing wraps around. The cell width is size/(N-1) on input and NewSize/(NewNumber-1)
% on output. No plane-wave phase exp(ikz) is applied; the curvature is carried along.
%
% Arguments:
%   z         - propagation distance (same length unit as the grid size); z = 0 copies the
%               input sample whose cell holds each output point
%   NewSize   - side length of the new grid, in the same unit
%   NewNumber - samples per side of the new grid; at least 8 (truncated toward zero)
%   Fin       - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout      - the field on the new grid, with size NewSize and N = NewNumber
%
% Example:
%   F = RVBegin(2e-3, 633e-9, 32);
%   F = RVCircAperture(0.5e-3, 0, 0, F);
%   F = RVForward(0.2, 3e-3, 24, F);
%   I = RVIntensity(1, F);
%
% See also: RVFresnel, RVForvard, RVInterpol
