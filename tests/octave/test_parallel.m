## Sweeps on Octave's parallel package: parcellfun runs the commands in worker processes of its
## own, in whatever order its workers take the jobs, and must give what a plain loop gives.

%!shared root
%! pkg load parallel
%! args = argv ();
%! root = fileparts (fileparts (fileparts (make_absolute_filename (args{end}))));

%!test
%! ## The gallery's sweep with two workers: a through-focus scan that the script runs serially
%! ## and with parcellfun; it stops with an error when the two differ or when the scan is off
%! ## the on-axis Fresnel integral.
%! nworkers = 2;
%! outdir = tempname ();
%! mkdir (outdir);
%! unwind_protect
%!   evalc ("run (fullfile (root, 'examples', 'parallel_sweep.m'))");
%!   assert (numel (I_parallel), 241);
%!   assert (isequal (I_first, I_serial));      # the call that starts the workers
%!   assert (isequal (I_parallel, I_serial));   # and one that finds them running
%!   assert (all (I_parallel > 0));
%!   assert (exist (fullfile (outdir, "parallel_sweep.png"), "file"), 2);
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (outdir, "s");
%! end_unwind_protect

%!test
%! ## A Monte-Carlo of random phase screens: the generator behind RVRandomPhase is process-wide,
%! ## but every call reseeds it, so a screen depends on its seed alone, not on the process or
%! ## on what ran before. Two workers against a serial loop run backwards.
%! N = 128;
%! F = RVCircAperture (48 / 128 * 1e-3, 0, 0, RVBegin (1e-3, 633e-9, N));
%! seeds = 1:24;
%! strehl = @(seed) RVStrehl (RVRandomPhase (seed, 2, F));
%! serial = zeros (size (seeds));
%! for k = numel (seeds):-1:1
%!   serial(k) = strehl (seeds(k));
%! endfor
%! par = parcellfun (2, strehl, num2cell (seeds), "UniformOutput", true, "VerboseLevel", 0);
%! assert (isequal (par, serial));
%! assert (numel (unique (serial)), numel (seeds));      # the screens do differ
%! ## Mean Strehl ratio of M samples with phases uniform over a width w:
%! ## E|sum exp(i phi)|^2 / M^2 = s^2 + (1 - s^2) / M with s = sin(w/2) / (w/2). The spread of
%! ## one screen's ratio is about 0.4 % here, of the mean of 24 about 0.08 %.
%! M = nnz (F(1:N*N));
%! s = sin (1) / 1;
%! assert (mean (serial), s^2 + (1 - s^2) / M, 0.005 * s^2);

%!test
%! ## No state carried between calls: a result comes out the same after calls on other grids
%! ## (which resize the transform's cached work buffers) as in the first call.
%! F = RVCircAperture (2e-4, 0, 0, RVBegin (1e-3, 633e-9, 64));
%! first = RVForvard (0.05, F);
%! G = RVForvard (0.1, RVBegin (2e-3, 633e-9, 256));
%! G = RVFresnel (0.1, RVBegin (2e-3, 633e-9, 96));
%! G = RVPipFFT (1, RVBegin (2e-3, 633e-9, 48));
%! assert (isequal (RVForvard (0.05, F), first));
%! par = parcellfun (2, @(z) RVForvard (z, F), {0.05, 0.05, 0.05}, "UniformOutput", false, ...
%!                   "VerboseLevel", 0);
%! for k = 1:3
%!   assert (isequal (par{k}, first));
%! endfor
