% RVForward  Propagate a field by direct integration of the Fresnel diffraction integral.
%
%   Fout = RVForward(z, NewSize, NewNumber, Fin)
%
% Evaluates the paraxial (Fresnel) diffraction integral over the distance z directly, onto a
% new square grid of side NewSize with NewNumber x NewNumber samples. The input is taken as
% constant over each of its cells and the kernel is integrated exactly over every cell with
% the Fresnel integrals, so the result stays right where the kernel's phase changes by more
% than a cell. No FFT is used: the grid may be of any size and dimension, odd ones included,
% and nothing wraps around. Both fields are read on their own grids: input sample k holds the
% cell of width size/N centred on (k - N/2)*size/N, and output sample i is the integral at
% (i - NewNumber/2)*NewSize/NewNumber, the position every other command gives it. No
% plane-wave phase exp(ikz) is applied; the curvature is carried along.
%
% Changed in 1.1: earlier versions took the cell width as size/(N-1) and the output spacing
% as NewSize/(NewNumber-1), so they propagated a field wider than the one given and put the
% result on another grid than its own. Behind a square of 33 open cells on a 128-grid at
% Fresnel number 13.3 the on-axis intensity was 0.783 instead of 0.972 (now 0.972); a
% Gaussian beam taken from 256 to 64 samples lost 2.4 % of its power (now 0.1 %), and a
% beam centred 0.600 mm off the axis came out at 0.593 mm (now 0.600 mm).
%
% Sampling: RVForward warns with the identifier rayvault:sampling when the output spacing
% NewSize/NewNumber does not resolve the diffraction pattern: light that leaves the input
% within |x| <= A (the extent that holds all but 1e-3 of its power) makes fringes up to the
% local frequency (X + A) / (lambda z) at the output's outermost sample X, which the spacing
% resolves only up to lambda z / (2 (X + A)). The line names the NewNumber that is needed (or
% a smaller NewSize). The warning comes after the result is complete and changes nothing in
% it; warning('off', 'rayvault:sampling') silences it.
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
%   F = RVForward(0.2, 3e-3, 96, F);
%   I = RVIntensity(1, F);
%
% See also: RVFresnel, RVForvard, RVInterpol
%           docs/conventions.md: axes, rotations, units and the phase convention
%           docs/sampling.md: when the propagators warn about sampling, and why
