% RVFresnel  Propagate a field by the convolution method with cell-integrated kernels.
%
%   Fout = RVFresnel(z, Fin)
%
% Propagates the field over the distance z as the field that is constant on every grid cell:
% sample i stands for the cell of width size/N centred on x = (i - N/2)*size/N, the grid of
% every command. Each output sample is the exact paraxial (Fresnel) integral of that field at
% the sample's position: the kernel value of every offset between two samples is the integral
% of the Fresnel kernel over the cell centred on that offset (Fresnel integrals), so short
% distances, where the kernel's phase changes fast across a cell, stay right, and a vanishing
% distance returns the field. The kernel covers every offset between two samples of the grid,
% and the convolution is done by FFT on a zero-padded grid of twice the dimension, so nothing
% wraps around; light that leaves the grid is lost. The grid is kept and the result carries
% the plane-wave phase exp(ikz). Odd N is treated in the same way.
%
% Changed in 1.1: earlier versions took kernel cells of size/(N-1), anchored the cells at a
% corner of their offset and averaged four neighbouring results, and cut the kernel off N/2
% cells away. That returned the field at about z*(1-1/N)^2, smoothed by a [1 2 1]/4 filter
% along each axis. Behind a square of 33 x 33 open cells on a 128-grid at Fresnel number 13.3
% the on-axis intensity was 1.242; it is now 0.972, the exact value. A grating of period
% 4 samples kept 49 % of its modulation at z = 0.1 um (now 101 %, its exact Fresnel ripples
% included), and a per-sample random phase kept 25 % of its power after 1 cm (now 98 %).
%
% Sampling: RVFresnel warns with the identifier rayvault:sampling, one line naming the
% quantity and a remedy, when the kernel's chirp is undersampled at the window edge
% (z < 2 (N - 1) (size/N)^2 / lambda) and more than 1e-3 of the power goes into the aliased
% orders of the cell-wise field that land in the window (use a larger z, a larger N on this
% grid, or RVForvard), and when the propagation carries more than 1e-3 of the power into the
% outer 1/16 of the grid, beyond which the window cuts the light off (use a larger grid). The
% warning comes after the result is complete and changes nothing in it;
% warning('off', 'rayvault:sampling') silences it.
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
%   F = RVGaussAperture(0.3e-3, 0, 0, 1, F);
%   F = RVFresnel(0.2, F);
%   I = RVIntensity(1, F);
%
% See also: RVForvard, RVLensFresnel, RVForward
%           docs/conventions.md: axes, rotations, units and the phase convention
%           docs/sampling.md: when the propagators warn about sampling, and why
