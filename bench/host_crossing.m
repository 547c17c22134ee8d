## What a call costs beyond its arithmetic: element commands at N = 2048 against Octave's own
## F .* M on the same field (one pass that reads the field and writes a new one, the least a
## command that returns a new field can cost), and RVForvard. Best of alternating runs.
##
## With RV_SEPARATE_MEX set to the plug-in folder of a build configured with
## -DRV_SEPARATE_STORAGE=ON, the same commands are timed there too: the cost of the separate
## storage, where Octave converts every complex field into two arrays on the way in and back on
## the way out, against the plug-ins on the path.
##
## Every command is timed on the threads it would use (RAYVAULT_THREADS as set outside, else
## every core the process may use) and on one thread (RAYVAULT_THREADS=1 for those calls only;
## the commands read it afresh on every call): the column "/ 1 thr" is their ratio.
##   octave-cli --eval "addpath([pwd '/build/mex']); run('bench/host_crossing.m')"
1;  # a script file, not a function file
addpath (fullfile (fileparts (mfilename ("fullpath")), "common"));

function t = best_of (fn, reps)
  t = inf;
  for r = 1:reps
    tic; out = fn (); t = min (t, toc);
  endfor
endfunction

## The plug-ins of another folder under other names (a plug-in's name is its file's name).
function names = renamed_copies (folder, commands, suffix, target)
  names = cell (size (commands));
  for k = 1:numel (commands)
    names{k} = [commands{k} suffix];
    copyfile (fullfile (folder, [commands{k} '.mex']), fullfile (target, [names{k} '.mex']));
  endfor
endfunction

N = 2048;
F = RVBegin (5e-3, 633e-9, N);
F = RVGaussAperture (5e-3 / 8, 5e-3 / 20, 0, 1, F);
F = RVLens (0.5, 0, 0, F);                     # a complex field, as after any phase element
M = rand (N, N + 1);
reps = 7;

calls = {"RVCircAperture", @(f) f (1e-3, 0, 0, F);
         "RVIntensity",    @(f) f (0, F);
         "RVLens",         @(f) f (2.0, 0, 0, F);
         "RVPipFFT",       @(f) f (1, F);
         "RVForvard",      @(f) f (0.3, F)};

separate = getenv ("RV_SEPARATE_MEX");
tmp = "";
if (! isempty (separate))
  tmp = tempname ();
  mkdir (tmp);
  sep_names = renamed_copies (separate, calls(:, 1)', "_separate", tmp);
  addpath (tmp);
endif

## Runs fn on one thread, restoring RAYVAULT_THREADS as it was.
function out = on_one_thread (fn, outside)
  setenv ("RAYVAULT_THREADS", "1");
  unwind_protect
    out = fn ();
  unwind_protect_cleanup
    if (isempty (outside))
      unsetenv ("RAYVAULT_THREADS");
    else
      setenv ("RAYVAULT_THREADS", outside);
    endif
  end_unwind_protect
endfunction

outside = getenv ("RAYVAULT_THREADS");
threads = nproc ();
if (! isempty (outside))
  threads = str2double (outside);
endif

t_mul = best_of (@() F .* M, reps);
printf ("\nHost crossing at N = %d (%d threads against 1): best of %d, milliseconds\n", N,
        threads, reps);
printf ("F .* M (Octave): %.1f ms\n", 1e3 * t_mul);
if (isempty (tmp))
  printf ("%16s %10s %10s %10s %10s\n", "command", "ms", "/ F.*M", "1 thr ms", "/ 1 thr");
else
  printf ("%16s %10s %10s %10s %10s %12s %10s %14s\n", "command", "ms", "/ F.*M", "1 thr ms",
          "/ 1 thr", "separate ms", "/ F.*M", "saved ms/call");
endif
for k = 1:rows (calls)
  fn = str2func (calls{k, 1});
  t = inf; t1 = inf; ts = inf; tm = inf;
  tv = zeros (reps, 1); tmv = zeros (reps, 1);
  for r = 1:reps        # alternating, so that all see the same state of the machine
    tic; G = calls{k, 2} (fn); tv(r) = toc; t = min (t, tv(r));
    tic; G = on_one_thread (@() calls{k, 2} (fn), outside); t1 = min (t1, toc);
    if (! isempty (tmp))
      tic; G = calls{k, 2} (str2func (sep_names{k})); ts = min (ts, toc);
    endif
    tic; G = F .* M; tmv(r) = toc; tm = min (tm, tmv(r));
  endfor
  if (strcmp (calls{k, 1}, "RVCircAperture"))
    bench_report (sprintf ("circ_aperture_%d", N), tv, tmv);
  endif
  if (isempty (tmp))
    printf ("%16s %10.1f %10.2f %10.1f %10.2f\n", calls{k, 1}, 1e3 * t, t / tm, 1e3 * t1,
            t / t1);
  else
    printf ("%16s %10.1f %10.2f %10.1f %10.2f %12.1f %10.2f %14.1f\n", calls{k, 1}, 1e3 * t,
            t / tm, 1e3 * t1, t / t1, 1e3 * ts, ts / tm, 1e3 * (ts - t));
  endif
endfor
if (! isempty (tmp))
  rmpath (tmp);
  confirm_recursive_rmdir (false, "local");
  rmdir (tmp, "s");
endif
