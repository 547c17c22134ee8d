% Quick start: a plane wave through a circular aperture, propagated 1 m, shown as a picture.
% Writes quickstart.png into the folder named by a variable outdir, if one is set, otherwise
% into the current folder, and prints where it is.
% The grid holds the light that the aperture's rim diffracts over 1 m: on a smaller one it
% would reach the edge and wrap around (and the toolbox would warn).
gridsize = 20e-3;   % grid side length [m]; not called size, which would hide Octave's size()
lambda = 633e-9;    % wavelength [m]
N = 512;            % samples per side

F = RVBegin(gridsize, lambda, N);
F = RVCircAperture(1e-3, 0, 0, F);
F = RVForvard(1.0, F);
I = RVIntensity(2, F);          % scaled to 0..255

if exist('outdir', 'var') && ~isempty(outdir)
    pngdir = outdir;
else
    pngdir = pwd;
end
png = fullfile(pngdir, 'quickstart.png');
imwrite(ind2rgb(uint8(I), hot(256)), png);
printf('Intensity after 1 m written to %s\n', png);
