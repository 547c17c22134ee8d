## Sampling warnings of the propagators as a user sees them: which calls warn (identifier
## rayvault:sampling, one line naming the command), which do not, the numbers in the lines
## against analytic optics, and that a warning changes no result, is silenced by
## warning ('off', ...) and becomes a clean error with warning ('error', ...).
##
## The fixtures are Gaussian beams on a 10 mm grid of 128 samples at lambda = 1 um (spacing
## d = 78.125 um), whose propagation is known in closed form, and a disc for RVForward:
##  - "tilted": w0 = 1 mm tilted by 32 frequency bins; over z = size^2 / (lambda 32) =
##    3.125 m it walks exactly one grid side. The transfer factor steps by more than pi
##    between bins from |bin| >= 16 on (lambda z (2 |bin| + 1) > size^2), where all of the
##    beam's spectrum lies, so the FFT puts the beam back on the axis instead of 10 mm off it.
##  - "gauss": the same beam without the tilt: its spectrum (1/e^2 radius 3.2 bins) has
##    1e-21 of its power beyond bin 16 at the same z.
##  - "diverging": w0 = 1.25 mm behind a lens of -0.5 m: after 1 m its radius is 3.76 mm and
##    4 % of the power lies beyond 7/16 of the grid side, while its spectrum (1/e^2 radius 25
##    bins) holds 2e-4 of its power beyond bin 50, where the factor is undersampled at 1 m.
##    For the convolution the lens is -2 m and the distance 4 m (radius 3.89 mm): a gentler
##    chirp, whose cell-wise staircase keeps the light of the smooth beam.
##  - "narrow" and "wide": w0 = 4 and 24 cells over z = 16 d^2 / lambda, where the kernel of
##    the convolution is undersampled at the window edge and the staircase's aliased orders
##    (displaced by 16, 32, 48 and 64 cells) land in the window: their share of the power,
##    about 2 <u^2> (pi^2 / 3 - ...) with u = f d, is 9e-3 and 2.5e-4.

%!function F = field_of (E, size, lambda)
%!  ## A field from an N x N sample matrix: host column = outer index i (x), row = j (y).
%!  N = rows (E);
%!  F = complex (zeros (N, N + 1));
%!  F(:, 1:N) = E;
%!  F(N*N + (1:5)) = [size, lambda, N, 0, 0];
%!endfunction

%!function [X, Y] = coordinates (N, size)
%!  x = ((0:N-1) - N / 2) * size / N;
%!  [X, Y] = meshgrid (x);
%!endfunction

%!function F = gaussian (w0, tilt_bins, N)
%!  ## exp(-r^2 / w0^2) on the 10 mm grid, tilted by tilt_bins frequency bins along x.
%!  if (nargin < 3), N = 128; endif
%!  G = 10e-3;
%!  [X, Y] = coordinates (N, G);
%!  E = exp (-(X.^2 + Y.^2) / w0^2) .* exp (2i * pi * tilt_bins * X / G);
%!  F = field_of (E, G, 1e-6);
%!endfunction

%!function F = diverging (R)
%!  F = RVLens (-R, 0, 0, gaussian (1.25e-3, 0));
%!endfunction

%!function lines = sampling_lines (text)
%!  ## The sampling warnings in captured output; Octave puts the command's name in front.
%!  t = regexp (text, '(?m)^warning: (RV[A-Za-z]+: [^\n]*)$', "tokens");
%!  lines = cellfun (@(c) c{1}, t, "UniformOutput", false);
%!endfunction

%!function [G, lines, out] = run_call (fn)
%!  out = evalc ("G = fn ();");
%!  lines = sampling_lines (out);
%!endfunction

%!function s = band_share (I)
%!  ## Share of the power in the outer N/16 samples on each side of the grid.
%!  N = rows (I);
%!  b = floor (N / 16);
%!  inner = false (N);
%!  inner(b+1:N-b, b+1:N-b) = true;
%!  s = sum (I(! inner)) / sum (I(:));
%!endfunction

%!function I = diverging_intensity (R, z, periodic)
%!  ## The analytic intensity of the diverging beam after z: radius
%!  ## w^2 = w0^2 ((1 + z/R)^2 + (z/zR)^2); with `periodic` the light beyond the grid comes
%!  ## back from the other side, as the FFT propagators have it.
%!  w0 = 1.25e-3; G = 10e-3; lambda = 1e-6;
%!  zR = pi * w0^2 / lambda;
%!  w = w0 * sqrt ((1 + z / R)^2 + (z / zR)^2);
%!  [X, Y] = coordinates (128, G);
%!  shifts = 0;
%!  if (periodic), shifts = [-G, 0, G]; endif
%!  I = zeros (128);
%!  for sx = shifts
%!    for sy = shifts
%!      I += exp (-2 * ((X + sx).^2 + (Y + sy).^2) / w^2);
%!    endfor
%!  endfor
%!endfunction

%!function g = ghost_share (w_cells, Lambda, reach)
%!  ## Power share of the aliased orders m != 0 with |u + m| <= reach of a Gaussian of
%!  ## w_cells over Lambda = lambda z / d^2, from the continuous spectrum
%!  ## S(u) = exp(-2 pi^2 w_cells^2 u^2) (u = f d) and the order weight
%!  ## sin^2(pi u) / (pi (u + m))^2; the two axes add.
%!  u = linspace (-0.5, 0.5, 20001);
%!  S = exp (-2 * pi^2 * w_cells^2 * u.^2);
%!  weight = zeros (size (u));
%!  for m = [-10:-1, 1:10]
%!    weight += (abs (u + m) <= reach) .* sin (pi * u).^2 ./ (pi * (u + m)).^2;
%!  endfor
%!  g = 2 * trapz (u, S .* weight) / trapz (u, S);
%!endfunction

%!function v = number_in (line, pattern)
%!  t = regexp (line, pattern, "tokens", "once");
%!  assert (! isempty (t), sprintf ("no match of <%s> in <%s>", pattern, line));
%!  v = str2double (t)(:)';
%!endfunction

## ---- RVForvard -----------------------------------------------------------------------------

%!test
%! ## The transfer factor: the tilted beam warns, and its result is indeed wrong (on the axis,
%! ## not one grid side off it); the same beam without the tilt does not warn, and its peak
%! ## follows the Gaussian beam, 1 / (1 + (z/zR)^2).
%! z = 10e-3^2 / (1e-6 * 32);
%! [G, lines] = run_call (@() RVForvard (z, gaussian (1e-3, 32)));
%! ## step lambda z (N - 1) / size^2 = 3.97 pi; lambda z / d^2 = 512 samples at this spacing
%! assert (lines, {["RVForvard: transfer function undersampled at z = 3.125: phase step up " ...
%!                  "to 3.97 pi between frequency bins, 100 % of the power beyond pi; use " ...
%!                  "N >= 512 at this spacing (grid 0.04) or RVFresnel"]});
%! [msg, id] = lastwarn ();
%! assert (id, "rayvault:sampling");
%! assert (msg, lines{end});
%! I = abs (G(:, 1:128)).^2;
%! [X, ~] = coordinates (128, 10e-3);
%! assert (abs (sum (I(:) .* X(:)) / sum (I(:))) < 1e-4);
%! [G, lines] = run_call (@() RVForvard (z, gaussian (1e-3, 0)));
%! assert (lines, cell (1, 0));
%! zR = pi * 1e-6 / 1e-6;
%! assert (max (abs (G(:, 1:128)(:)).^2), 1 / (1 + (z / zR)^2), 1e-6);

%!test
%! ## Light at the grid edge: the diverging beam after 1 m puts 4 % of its power into the
%! ## outer sixteenth (the analytic beam, continued periodically); after 0.25 m 7e-6.
%! [~, lines] = run_call (@() RVForvard (1, diverging (0.5)));
%! assert (numel (lines), 1);
%! p = number_in (lines{1}, ['^RVForvard: ([0-9.]+) % of the power reached the outer 1/16 ' ...
%!                           'of the grid and wraps around; use a larger grid at this ' ...
%!                           'spacing \(N >= 256\)$']);
%! assert (p / 100, band_share (diverging_intensity (0.5, 1, true)), -0.02);
%! [~, lines] = run_call (@() RVForvard (0.25, diverging (0.5)));
%! assert (lines, cell (1, 0));
%! assert (band_share (diverging_intensity (0.5, 0.25, true)) < 1e-4);

## ---- RVLensForvard -------------------------------------------------------------------------

%!test
%! ## With a lens far away (f = 1e6) the equivalent distance is z: the same two criteria.
%! G = 10e-3; lambda = 1e-6; d = G / 128;
%! f = 1e6; z = G^2 / (lambda * 32);
%! R = 1e7 * G^2 / lambda;                  % a flat field's radius
%! f1 = R * f / (R + f);
%! z1 = z * f1 / (f1 - z);
%! [~, lines] = run_call (@() RVLensForvard (f, z, gaussian (1e-3, 32)));
%! assert (lines, {sprintf(["RVLensForvard: transfer function undersampled over the " ...
%!                          "equivalent distance z1 = 3.125: phase step up to 3.97 pi, 100 %% " ...
%!                          "of the power beyond pi; use N >= %d at this spacing or stop " ...
%!                          "farther from the focus"], 2 * ceil (lambda * z1 / d^2 / 2))});
%! [~, lines] = run_call (@() RVLensForvard (f, 1, diverging (0.5)));
%! assert (numel (lines), 1);
%! p = number_in (lines{1}, ['^RVLensForvard: ([0-9.]+) % of the power reached the outer ' ...
%!                           '1/16 of the grid and wraps around; use a larger grid at this ' ...
%!                           'spacing \(N >= 256\)$']);
%! assert (p / 100, band_share (diverging_intensity (0.5, 1, true)), -0.02);
%! [~, lines] = run_call (@() RVLensForvard (f, 0.25, diverging (0.5)));
%! assert (lines, cell (1, 0));

%!test
%! ## The new grid near a focus: a beam of W0 = 1 mm focused by f = 1 m. At z = 0.95 the
%! ## grid is 0.5 mm, the spot radius lambda z / (pi W0) = 0.302 mm; the grid holds four spot
%! ## radii up to f1 - z = f1^2 / (z1max + f1), z1max = pi W0 size / (4 lambda). At z = 0.5
%! ## the grid is 5 mm against a spot of 0.16 mm, and nothing warns.
%! G = 10e-3; lambda = 1e-6; W0 = 1e-3; z = 0.95;
%! [~, lines] = run_call (@() RVLensForvard (1, z, gaussian (W0, 0)));
%! pat = ['^RVLensForvard: new grid ([0-9.e+-]+) at z = 0.95 spans ([0-9.]+) ' ...
%!        'diffraction-limited spot radii \(radius ([0-9.e+-]+)\), fewer than 4; stop at ' ...
%!        'f1 - z >= ([0-9.]+) or give part of the lens to RVLens$'];
%! v = number_in (lines{end}, pat);
%! rho = lambda * z / (pi * W0);
%! z1max = pi * W0 * G / (4 * lambda);
%! assert (v, [G * 0.05, G * 0.05 / rho, rho, 1 / (z1max + 1)], -5e-3);
%! [~, lines] = run_call (@() RVLensForvard (1, 0.5, gaussian (W0, 0)));
%! assert (lines, cell (1, 0));

## ---- RVFresnel -----------------------------------------------------------------------------

%!test
%! ## The kernel's ghosts at Lambda = lambda z / d^2 = 16: orders up to |m| = 4 reach the
%! ## window ((64 + 7 cells of light) / 16 = 4.4). The narrow beam warns, the wide one not.
%! d = 10e-3 / 128; lambda = 1e-6; z = 16 * d^2 / lambda;
%! [~, lines] = run_call (@() RVFresnel (z, gaussian (4 * d, 0)));
%! assert (numel (lines), 1);
%! ## ratio 2 (N - 1) d^2 / (lambda z) = 15.9; sampled from z = 2 (N - 1) d^2 / lambda = 1.55
%! ## on, or on this grid from N = 2 size^2 / (lambda z) = 2048 on
%! p = number_in (lines{1}, ['^RVFresnel: kernel chirp undersampled at the window edge at ' ...
%!                           'z = 0.09766 \(15.9 times the frequency limit\), ([0-9.]+) % of ' ...
%!                           'the power in aliased orders; use z >= 1.55, N >= 2048 on this ' ...
%!                           'grid, or RVForvard$']);
%! assert (p / 100, ghost_share (4, 16, 4.4), -0.03);
%! [~, lines] = run_call (@() RVFresnel (z, gaussian (24 * d, 0)));
%! assert (lines, cell (1, 0));
%! assert (ghost_share (24, 16, 4.4) < 3e-4);

%!test
%! ## Light at the window edge, which the convolution cuts off: the diverging beam after 4 m
%! ## (the analytic beam inside the window). The wide beam after 2 m (radius 1.9 mm, its
%! ## kernel sampled at the window edge) stays inside.
%! [~, lines] = run_call (@() RVFresnel (4, diverging (2)));
%! assert (numel (lines), 1);
%! p = number_in (lines{1}, ['^RVFresnel: ([0-9.]+) % of the power reached the outer 1/16 ' ...
%!                           'of the grid, where the window cuts it off; use a larger grid ' ...
%!                           'at this spacing \(N >= 256\)$']);
%! assert (p / 100, band_share (diverging_intensity (2, 4, false)), -0.03);
%! [~, lines] = run_call (@() RVFresnel (2, gaussian (1.875e-3, 0)));
%! assert (lines, cell (1, 0));

## ---- RVLensFresnel -------------------------------------------------------------------------

%!test
%! ## The convolution's two criteria over the equivalent distance, with a lens far away.
%! d = 10e-3 / 128; lambda = 1e-6; z = 16 * d^2 / lambda;
%! [~, lines] = run_call (@() RVLensFresnel (1e6, z, gaussian (4 * d, 0)));
%! assert (numel (lines), 1);
%! p = number_in (lines{1}, ['^RVLensFresnel: kernel chirp undersampled at the window edge ' ...
%!                           'over the equivalent distance z1 = 0.09766 \(15.9 times the ' ...
%!                           'frequency limit\), ([0-9.]+) % of the power in aliased orders; ' ...
%!                           'use N >= 2048 on this grid or RVLensForvard$']);
%! assert (p / 100, ghost_share (4, 16, 4.4), -0.03);
%! [~, lines] = run_call (@() RVLensFresnel (1e6, z, gaussian (24 * d, 0)));
%! assert (lines, cell (1, 0));
%! [~, lines] = run_call (@() RVLensFresnel (1e6, 4, diverging (2)));
%! assert (numel (lines), 1);
%! p = number_in (lines{1}, ['^RVLensFresnel: ([0-9.]+) % of the power reached the outer ' ...
%!                           '1/16 of the grid, where the window cuts it off; use a larger ' ...
%!                           'grid at this spacing \(N >= 256\)$']);
%! assert (p / 100, band_share (diverging_intensity (2, 4, false)), -0.03);
%! [~, lines] = run_call (@() RVLensFresnel (1e6, 2, gaussian (1.875e-3, 0)));
%! assert (lines, cell (1, 0));

%!test
%! ## The new grid near a focus, as for RVLensForvard.
%! G = 10e-3; lambda = 1e-6; W0 = 1e-3; z = 0.95;
%! [~, lines] = run_call (@() RVLensFresnel (1, z, gaussian (W0, 0)));
%! pat = ['^RVLensFresnel: new grid ([0-9.e+-]+) at z = 0.95 spans ([0-9.]+) ' ...
%!        'diffraction-limited spot radii \(radius ([0-9.e+-]+)\), fewer than 4; stop at ' ...
%!        'f1 - z >= ([0-9.]+) or give part of the lens to RVLens$'];
%! v = number_in (lines{end}, pat);
%! rho = lambda * z / (pi * W0);
%! z1max = pi * W0 * G / (4 * lambda);
%! assert (v, [G * 0.05, G * 0.05 / rho, rho, 1 / (z1max + 1)], -5e-3);
%! [~, lines] = run_call (@() RVLensFresnel (1, 0.5, gaussian (W0, 0)));
%! assert (lines, cell (1, 0));

## ---- RVForward -----------------------------------------------------------------------------

%!test
%! ## A disc of 15.68 cells radius (d = 31.25 um): its light lies within the ring of 15 cells,
%! ## A = 0.469 mm (that ring holds 36 of its 772 samples, far more than 1e-3 of the power).
%! ## Outputs reach X = 2 mm, so the fringes at 0.2 m need a spacing of at most
%! ## lambda z / (2 (X + A)) = 4.05e-5, NewNumber >= 4 mm (4 mm + 2 A) / (lambda z) = 98.75.
%! F = RVCircAperture (0.49e-3, 0, 0, RVBegin (2e-3, 1e-6, 64));
%! [~, lines] = run_call (@() RVForward (0.2, 4e-3, 32, F));
%! assert (lines, {["RVForward: output spacing 0.000125 does not resolve the diffraction " ...
%!                  "pattern at z = 0.2 (light from |x| <= 0.000469 needs <= 4.05e-05); use " ...
%!                  "NewNumber >= 99 or a smaller NewSize"]});
%! [msg, id] = lastwarn ();
%! assert (id, "rayvault:sampling");
%! [~, lines] = run_call (@() RVForward (0.2, 4e-3, 128, F));
%! assert (lines, cell (1, 0));

## ---- what a warning does and does not do --------------------------------------------------

%!shared calls
%! d = 10e-3 / 128;
%! calls = {@() RVForvard (10e-3^2 / 32e-6, gaussian (1e-3, 32)), ...
%!          @() RVLensForvard (1, 0.95, gaussian (1e-3, 0)), ...
%!          @() RVFresnel (16 * d^2 / 1e-6, gaussian (4 * d, 0)), ...
%!          @() RVLensFresnel (1, 0.95, gaussian (1e-3, 0)), ...
%!          @() RVForward (0.2, 4e-3, 32, RVCircAperture (0.49e-3, 0, 0, RVBegin (2e-3, 1e-6, 64)))};

%!test
%! ## warning ('off', ...) silences every line and leaves the result the same bits; nothing
%! ## but the warnings is printed either way.
%! state = warning ("query", "rayvault:sampling");
%! unwind_protect
%!   for k = 1:numel (calls)
%!     warning ("on", "rayvault:sampling");
%!     [G_on, lines, out] = run_call (calls{k});
%!     assert (! isempty (lines));
%!     assert (regexprep (out, '(?m)^(warning: [^\n]*|\s[^\n]*)?\n', ""), "");
%!     warning ("off", "rayvault:sampling");
%!     lastwarn ("", "");
%!     [G_off, lines, out] = run_call (calls{k});
%!     assert (out, "");
%!     assert (lastwarn (), "");
%!     assert (isequal (G_on, G_off));
%!   endfor
%! unwind_protect_cleanup
%!   warning (state.state, "rayvault:sampling");
%! end_unwind_protect

%!test
%! ## warning ('error', ...) makes the first line an error of the call: no result, the message
%! ## names the command, and the next call runs as before.
%! state = warning ("query", "rayvault:sampling");
%! names = {"RVForvard", "RVLensForvard", "RVFresnel", "RVLensFresnel", "RVForward"};
%! unwind_protect
%!   for k = 1:numel (calls)
%!     warning ("off", "rayvault:sampling");
%!     expected = calls{k} ();
%!     warning ("error", "rayvault:sampling");
%!     for repeat = 1:3
%!       clear G;
%!       try
%!         G = calls{k} ();
%!         error ("no error from %s", names{k});
%!       catch err
%!         assert (err.identifier, "rayvault:sampling");
%!         assert (strncmp (err.message, [names{k} ": "], numel (names{k}) + 2), err.message);
%!       end_try_catch
%!       assert (exist ("G", "var"), 0);
%!     endfor
%!     warning ("off", "rayvault:sampling");
%!     assert (isequal (calls{k} (), expected));
%!   endfor
%! unwind_protect_cleanup
%!   warning (state.state, "rayvault:sampling");
%! end_unwind_protect

%!test
%! ## Lines and results are the same for every thread count (a grid large enough for the
%! ## thread pool: 512 samples, the tilted beam walking one grid side).
%! old = getenv ("RAYVAULT_THREADS");
%! unwind_protect
%!   F = gaussian (1e-3, 128, 512);
%!   z = 10e-3^2 / (1e-6 * 128);
%!   d = 10e-3 / 512;
%!   H = gaussian (4 * d, 0, 512);
%!   for k = 1:2
%!     setenv ("RAYVAULT_THREADS", {"1", "3"}{k});
%!     [A{k}, a{k}] = run_call (@() RVForvard (z, F));
%!     [B{k}, b{k}] = run_call (@() RVFresnel (16 * d^2 / 1e-6, H));
%!   endfor
%!   assert (! isempty (a{1}) && ! isempty (b{1}));
%!   assert (isequal (A{1}, A{2}) && isequal (a{1}, a{2}));
%!   assert (isequal (B{1}, B{2}) && isequal (b{1}, b{2}));
%! unwind_protect_cleanup
%!   setenv ("RAYVAULT_THREADS", old);
%! end_unwind_protect

%!test
%! ## The help examples of every command run without a sampling warning.
%! state = warning ("query", "rayvault:sampling");
%! unwind_protect
%!   warning ("error", "rayvault:sampling");
%!   for name = {"RVForvard", "RVFresnel", "RVLensForvard", "RVLensFresnel", "RVForward"}
%!     text = get_help_text (name{1});
%!     lines = strsplit (text, "\n", "CollapseDelimiters", false);
%!     start = find (strcmp (strtrim (lines), "Example:"), 1);
%!     assert (! isempty (start), name{1});
%!     code = {};
%!     for k = start+1:numel (lines)
%!       if (isempty (strtrim (lines{k}))), break; endif
%!       code{end+1} = lines{k};
%!     endfor
%!     assert (! isempty (strfind (strjoin (code), [name{1} "("])), name{1});
%!     evalc (strjoin (code, "\n"));
%!   endfor
%! unwind_protect_cleanup
%!   warning (state.state, "rayvault:sampling");
%! end_unwind_protect
