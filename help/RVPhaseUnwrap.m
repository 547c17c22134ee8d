% RVPhaseUnwrap  Remove the 2*pi jumps from a phase map, starting at its centre.
%
%   PhaseOut = RVPhaseUnwrap(K, PhaseIn)
%
% Turns a phase folded into one period (for instance the output of RVPhase) back into a
% continuous surface. The centre sample (N/2 + 1, N/2 + 1) is kept; the map then grows outward
% ring by ring, and each new sample is shifted by whole periods T = 6.283185308 until it lies
% within half a period h = 3.141592654 of the mean of already unwrapped neighbours (a
% difference of exactly +h is reduced, one of exactly -h increased). The result is multiplied
% by K, for instance lambda/(2*pi) for an optical path.
% Non-finite values: a NaN or infinite sample stays as it is, and so does every sample whose
% reference includes it. Differences to the reference of up to 1024 periods (with references
% below 2^32 rad) are removed one period at a time, at most 1024 steps per sample; larger ones
% are removed in one step, to the window the single steps end in. So the command ends for every
% input, after at most 1024 steps per sample.
% Any square size works: for odd N every ring is complete; N = 2 unwraps the three samples
% against the centre (the last element); N = 1 returns K*PhaseIn; an empty array an empty one.
%
% Arguments:
%   K         - multiplication factor applied to the unwrapped phase
%   PhaseIn   - real, full, double N x N matrix of phases [rad]; a sparse, single, integer or
%               logical array is refused ("Input phase array must be a full double array.")
%
% Returns:
%   PhaseOut  - real N x N matrix: K times the unwrapped phase
%
% Example:
%   [x, y] = meshgrid(-32:31);
%   F = RVBegin(5e-3, 633e-9, 64);
%   F = RVSubPhase(0.02 * (x.^2 + y.^2), F);
%   U = RVPhaseUnwrap(1, RVPhase(F));
%
% See also: RVPhase, RVSubPhase, RVIntensity
%           docs/conventions.md: axes, rotations, units and the phase convention
