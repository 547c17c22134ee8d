## What a user sees of RVNormal and RVStrehl in Octave.

%!test
%! ## size 2 on 8 x 8, all samples 1: the power is 64 (2/8)^2 = 4
%! F = RVBegin (2, 633e-9, 8);
%! [G, NC] = RVNormal (F);
%! assert (NC, 4);
%! assert (G(:, 1:8), 0.5 * ones (8));
%! assert (real (G(65:69)), [2 633e-9 8 0 0]);
%! [H, NC1] = RVNormal (G);
%! assert (NC1, 1, 1e-15);
%! assert (H, G, 1e-15);

%!test
%! ## a Gaussian beam exp(-r^2/w^2) carries the power pi w^2 / 2
%! w = 1e-3;
%! F = RVGaussHermite (0, 0, 1, w, RVBegin (10 * w, 1e-6, 64));
%! [G, P] = RVNormal (F);
%! assert (P, pi * w^2 / 2, 1e-12 * P);
%! assert (sqrt (P) * G(:, 1:64), F(:, 1:64), 1e-15);

%!test
%! F = RVBegin (1, 1, 8);
%! out = evalc ("try, G = RVNormal (F); end");
%! assert (out, golden_banner ("RVNormal"));
%! for code = {"G = RVNormal (F);", "[A, B, C] = RVNormal (F);", "RVNormal (F);"}
%!   try
%!     evalc (code{1});
%!     error ("accepted");
%!   catch err
%!     assert (strtrim (err.message), "RVNormal: expects two output arguments.");
%!   end_try_catch
%! endfor
%! try
%!   evalc ("[A, B] = RVNormal (F, F);");
%!   error ("accepted");
%! catch err
%!   assert (strtrim (err.message), "RVNormal: expects one input argument.");
%! end_try_catch

%!error <RVNormal: Zero beam power> [G, NC] = RVNormal (RVMultIntensity (zeros (8), RVBegin (1, 1, 8)));
%!error <RVStrehl: Zero beam power> S = RVStrehl (RVMultIntensity (zeros (8), RVBegin (1, 1, 8)));
%!error <RVStrehl: Input field is not a Rayvault field.> S = RVStrehl (ones (8));
%!error <RVStrehl: expects one output argument> evalc ("RVStrehl (RVBegin (1, 1, 8))")

%!test
%! F = RVBegin (1e-3, 1e-6, 8);
%! assert (RVStrehl (F), 1);
%! T = F; T(1:64) = 3 * exp (0.3i);
%! assert (RVStrehl (T), 1, 1e-14);
%! one = F; one(1:64) = 0; one(19) = 3 + 4i;
%! assert (RVStrehl (one), 1);
%! two = F; two(1:64) = 0; two(5) = 2; two(40) = -2;
%! assert (RVStrehl (two), 0);

%!test
%! ## small random Zernike aberrations on a uniformly lit disc: Marechal, SR = exp(-sigma^2)
%! N = 128; size = 2e-3; R = 0.45 * size;
%! [X, Y] = meshgrid (((0:N-1) - N/2) * size / N);
%! pupil = (X.^2 + Y.^2) <= R^2;
%! orders = [1 1; 1 -1; 2 0; 2 2; 2 -2; 3 1; 3 -1; 4 0];
%! rand ("seed", 11);
%! for sigma = [0.1 0.2 0.3]
%!   F = RVBegin (size, 1e-6, N);
%!   F(1:N*N) = F(1:N*N) .* pupil(:).';
%!   A = 0.3 * sigma * (2 * rand (rows (orders), 1) - 1);
%!   for t = 1:rows (orders)
%!     F = RVZernike (orders(t, 1), orders(t, 2), R, A(t), F);
%!   endfor
%!   phi = angle (F(:, 1:N));
%!   s2 = var (phi(pupil), 1);
%!   assert (RVStrehl (F), exp (-s2), 0.03 * exp (-s2));
%!   assert (RVStrehl (F) < 1);
%! endfor
%!error <RVStrehl: Input field is not a Rayvault field.> S = RVStrehl (reshape (RVBegin (1, 1, 8), 8, 3, 3));
%!error <RVNormal: Input field is not a Rayvault field.> [G, P] = RVNormal (reshape (RVBegin (1, 1, 8), 8, 1, 9));
