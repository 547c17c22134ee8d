% Quick start: a plane wave through a circular aperture, propagated 1 m, shown as a picture.
size = 5e-3;        % grid side length [m]
lambda = 633e-9;    % wavelength [m]
N = 256;            % samples per side

F = RVBegin(size, lambda, N);
F = RVCircAperture(1e-3, 0, 0, F);
F = RVForvard(1.0, F);
I = RVIntensity(2, F);          % scaled to 0..255

png = fullfile(pwd, 'quickstart.png');
imwrite(ind2rgb(uint8(I), hot(256)), png);
printf('Intensity after 1 m written to %s\n', png);
