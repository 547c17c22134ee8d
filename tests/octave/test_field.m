## What a user sees of RVBegin, RVIntensity and RVPhase in Octave.

%!shared banner_begin
%! banner_begin = golden_banner ("RVBegin");

%!test
%! F = RVBegin (0.01, 633e-9, 8);
%! assert (size (F), [8 9]);
%! assert (F(1:64), ones (1, 64));
%! assert (real (F(65:69)), [0.01 633e-9 8 0 0]);
%! assert (F(70:72), [0 0 0]);

%!test
%! ## Octave stores the all-zero imaginary part away: the next command must still take the field.
%! F = RVBegin (0.01, 633e-9, 16);
%! I = RVIntensity (0, F);
%! assert (I, ones (16));
%! P = RVPhase (F);
%! assert (P, zeros (16));
%! G = F;
%! G(1:256) = 2 * G(1:256);   # arithmetic on the samples of a real-stored field
%! assert (RVIntensity (0, G), 4 * ones (16));

%!test
%! out = evalc ("RVBegin ()");
%! assert (out, banner_begin);

%!test
%! N = RVBegin (1, 1, 10.9);
%! assert (size (N), [10 11]);
%! assert (real (N(103)), 10);

%!error <rvbegin expects three input arguments> RVBegin (1, 2)
%!error <Grid dimension must be larger than 8x8 points.> F = RVBegin (1, 1, 7);
%!error <Grid dimension must be larger than 8x8 points.> F = RVBegin (1, 1, -4);
%!error <Grid dimension must be an even number.> F = RVBegin (1, 1, 9);
%!error <Input must be real scalar.> F = RVBegin (1, 1, 8 + 1i);
%!error <Input must be real scalar.> F = RVBegin (1, [1 2], 8);
%!error <Input must be real scalar.> F = RVBegin (1, sparse (1), 8);
%!error <Input must be real scalar.> F = RVBegin (int32 (1), 1, 8);
%!error <RVBegin: rvbegin expects one output argument> RVBegin (1, 1, 8);

%!test
%! ## the banner comes with the count errors, and only with them
%! out = evalc ("try, RVBegin (1, 2); end");
%! assert (out, banner_begin);
%! out = evalc ("try, F = RVBegin (1, 2, 7); end");
%! assert (out, "");

%!test
%! ## a field built by hand in a script
%! N = 8;
%! F = complex (zeros (N, N + 1));
%! F(1:N*N) = (1:N*N) + 1i;
%! F(N*N+1:N*N+5) = [1 1 N 0 0];
%! I = RVIntensity (0, F);
%! assert (I, reshape ((1:N*N).^2 + 1, N, N));
%! assert (RVIntensity (1, F)(end), 1);
%! assert (RVIntensity (2, F)(end), 255);

%!test
%! F = RVBegin (1, 1, 8);
%! F(3) = -2i;
%! F(4) = 0;
%! F(5) = -1;
%! P = RVPhase (F);
%! assert (P(3), 4.712388981);
%! assert (P(4), 1.570796327);
%! assert (P(5), pi);

%!error <Cannot normalize: Zero beam power.>
%! Z = RVBegin (1, 1, 8);
%! Z(1:64) = 0;
%! I = RVIntensity (1, Z);
%!error < flag must be 0, 1, or 2> I = RVIntensity (3, RVBegin (1, 1, 8));
%!error <Input field is not a Rayvault field.> I = RVIntensity (0, ones (8, 8));
%!error <Input field is not a Rayvault field.> I = RVIntensity (0, single (RVBegin (1, 1, 8)));
%!error <Input field is not a Rayvault field.> P = RVPhase (sparse (RVBegin (1, 1, 8)));
%!error <expects two input arguments> I = RVIntensity (RVBegin (1, 1, 8));
%!error <expects one input argument> P = RVPhase (1, RVBegin (1, 1, 8));

## ---- dimensions no array could have, and memory the machine cannot give ---------------------

## Before the evenness test: a dimension beyond any array is not turned into another number.
%!error <RVBegin: Not enough memory.> F = RVBegin (1, 1e-6, 1e10);
%!error <RVBegin: Not enough memory.> F = RVBegin (1, 1e-6, 2^31);
%!error <RVBegin: Not enough memory.> F = RVBegin (1, 1e-6, 2^31 - 1);
%!error <RVBegin: Not enough memory.> F = RVBegin (1, 1e-6, Inf);
%!error <RVBegin: Not enough memory.> F = RVBegin (1, 1e-6, 1e308);
%!error <RVBegin: Grid dimension must be larger than 8x8 points.> F = RVBegin (1, 1e-6, -Inf);
%!error <RVBegin: Grid dimension must be larger than 8x8 points.> F = RVBegin (1, 1e-6, NaN);
## Arrays of terabytes and exabytes: refused before the host is asked (it used to raise an error
## of its own there, reported as an internal error).
%!error <RVBegin: Not enough memory.> F = RVBegin (1, 1e-6, 1e6);
%!error <RVBegin: Not enough memory.> F = RVBegin (1, 1e-6, 1e9);
%!error <RVForward: Not enough memory.> F = RVForward (1, 1e-2, 1e6, RVBegin (1e-2, 1e-6, 8));
%!error <RVInterpol: Not enough memory.> F = RVInterpol (1e-2, 1e9, 0, 0, 0, 1, RVBegin (1e-2, 1e-6, 8));

%!test
%! ## 46340 x 46341 complex doubles are 34 GB: refused before anything is allocated (the kernel
%! ## would give the memory and then end the session while it is zero-filled). Only where the
%! ## machine cannot give them, of course.
%! info = fileread ("/proc/meminfo");
%! kb = @(key) str2double (regexp (info, [key ":\\s*(\\d+)"], "tokens", "once"));
%! free = kb ("MemAvailable") + kb ("SwapFree");
%! if (isfinite (free) && free * 1024 < 46340 * 46341 * 16)
%!   fail ("F = RVBegin (1, 1e-6, 46340);", "Not enough memory.");
%! endif

%!test
%! ## Under a limit on the process's memory the machine has the memory, but the host cannot
%! ## create the array and raises its own error inside the array call: the command reports the
%! ## memory, and the session goes on.
%! cli = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%! cmd = ["F = RVBegin (1e-2, 1e-6, 8);", ...
%!        "try, G = RVBegin (1, 1e-6, 30000); catch e, disp (e.message); end;", ...
%!        "try, G = RVForward (1, 1e-2, 30000, F); catch e, disp (e.message); end;", ...
%!        "try, G = RVInterpol (1e-2, 30000, 0, 0, 0, 1, F); catch e, disp (e.message); end;", ...
%!        "disp (size (RVBegin (1, 1e-6, 10)));"];
%! [status, out] = system (sprintf ("ulimit -v 4000000; '%s' --no-gui --norc --quiet --eval \"addpath ('%s'); %s\" 2>&1", ...
%!                                  cli, fileparts (which ("RVBegin")), cmd));
%! lines = strtrim (strsplit (out, "\n"));
%! assert (lines(1:4), {"RVBegin: Not enough memory.", "RVForward: Not enough memory.", ...
%!                      "RVInterpol: Not enough memory.", "10   11"});

## ---- arrays that are not fields --------------------------------------------------------------

%!test
%! ## N rows with N + 2, N and (N + 1) columns, each holding N (or N + 1) where a field's
%! ## dimension would be read; and an N-D array whose trailing dimensions multiply to N + 1.
%! for N = [8 16]
%!   shapes = {[N, N+2], [N, N], [N+1, N+1]};
%!   for s = 1:numel (shapes)
%!     A = complex (repmat (shapes{s}(1), shapes{s}));
%!     fail ("I = RVIntensity (0, A)", "Input field is not a Rayvault field.");
%!     fail ("P = RVPhase (real (A))", "Input field is not a Rayvault field.");
%!   endfor
%! endfor
%! F = RVBegin (1, 1, 8);
%! fail ("I = RVIntensity (0, reshape (F, 8, 3, 3))", "Input field is not a Rayvault field.");
%! fail ("P = RVPhase (reshape (F, 8, 1, 9))", "Input field is not a Rayvault field.");
%! assert (size (RVIntensity (0, reshape (F, 8, 9, 1))), [8 8]);  # trailing singleton: a matrix

%!error <RVIntensity:  flag must be 0, 1, or 2> I = RVIntensity (NaN, RVBegin (1, 1, 8));
