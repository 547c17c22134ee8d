% RVFresnel  Propagate a field by the convolution method with cell-integrated kernels.
%
%   Fout = RVFresnel(z, Fin)
%
% Convolves the field with the paraxial (Fresnel) free-space kernel of the distance z. Every
% kernel value is the exact integral of the kernel over one grid cell (Fresnel integrals), so
% short distances, where the kernel's phase changes fast across a cell, stay right. The
% convolution is done by FFT on a zero-padded grid of twice the dimension, so nothing wraps
% around; a sample influences output samples at most N/2 cells away. The grid is kept and
% the result carries the plane-wave phase exp(ikz). The kernel cell width is size/(N-1).
%
% Arguments:
%   z    - propagation distance, larger than zero (same length unit as the grid size)
%   Fin  - the input field (from RVBegin or any other command)
%
% Returns:
%   Fout - the propagated field on the same grid
%
% Example:
%   F = RVBegin(2e-3, 633e-9, 64);
%   F = RVCircAperture(0.4e-3, 0, 0, F);
%   F = RVFresnel(0.1, F);
%   I = RVIntensity(1, F);
%
% See also: RVForvard, RVLensFresnel, RVForward
