## RVForward as a user sees it: banner, messages, the beam law on a grid of another size, and
## odd grids handed on to the convolution method.

%!test
%! rule = repmat ("*", 1, 53);
%! banner = [rule "\n\n\tRayvault for Matlab Optical Toolbox\n\n\tRVForward propagates the " ...
%!           "field a distance using the direct integration method.\n\n\tUSAGE:\n\tFout = " ...
%!           "RVForward(z,NewSize,NewNumber,Fin);\n\n\twith:\n\tz    = propagation distance" ...
%!           "\n\tNewSize = a new grid size\n\tNewNumber = a new grid dimension\n\tFin  = " ...
%!           "input field\n\tFout = output field\n" rule "\n\n"];
%! assert (evalc ("RVForward ()"), banner);

%!error <RVForward: expects four input arguments> G = RVForward (1, 1, RVBegin (1, 1, 8))
%!error <RVForward: expects one output argument> RVForward (1, 1, 8, RVBegin (1, 1, 8))
%!error <RVForward: Input must be real scalar.> G = RVForward (1, 1, 8i, RVBegin (1, 1, 8))
%!error <RVForward: The minimum grid-dimension of a Rayvault field is 8> G = RVForward (1, 1, 7.9, RVBegin (1, 1, 8))
%!error <RVForward: Input field is not a Rayvault field.> G = RVForward (1, 1, 7, "text")

%!test
%! ## Odd and non-power-of-two grids are fine; the parameter block describes the new grid.
%! F = RVBegin (1e-3, 633e-9, 16);
%! G = RVForward (0.01, 2e-3, 9.7, F);
%! assert (size (G), [9 10]);
%! assert (real (G(82:86)), [2e-3, 633e-9, 9, 0, 0]);

%!test
%! ## Gaussian beam: w(z) = w0 sqrt(1 + (z/zR)^2), measured on a grid sized for the wider beam
%! ## at three Rayleigh lengths (the cell width is size/(N-1) on both grids).
%! N = 128; size = 4e-3; lambda = 1e-6; w0 = 2e-4;
%! zR = pi * w0^2 / lambda;
%! F = RVBegin (size, lambda, N);
%! F = RVGaussAperture (w0 / sqrt (2) * (N - 1) / N, 0, 0, 1, F);
%! Nout = 96; S = 8e-3;
%! G = RVForward (3 * zR, S, Nout, F);
%! I = RVIntensity (0, G);
%! x = ((0:Nout-1) - Nout/2) * S / (Nout - 1);
%! [X, ~] = meshgrid (x, x);
%! w = 2 * sqrt (sum (I(:) .* X(:).^2) / sum (I(:)));
%! assert (w / (w0 * sqrt (10) * N / (N - 1)), 1, 1e-2);

%!test
%! ## A field of odd dimension made by RVForward, propagated on by RVFresnel, equals a single
%! ## RVForward over the whole distance (central half, where RVFresnel's kernel holds the beam).
%! F = RVBegin (2.56e-3, 1e-6, 256);
%! F = RVGaussAperture (2e-4 / sqrt (2), 0, 0, 1, F);
%! N = 255; S = 2.54e-3;
%! G = RVFresnel (0.03, RVForward (0.02, S, N, F));
%! H = RVForward (0.05, S, N, F);
%! k = 65:191;
%! g = G(k, k) * exp (-1i * 6.283185308 / 1e-6 * 0.03);
%! h = H(k, k);
%! assert (max (abs (g(:) - h(:))) / max (abs (h(:))), 0, 3e-3);
