function fig = gallery_figure(width, height)
% gallery_figure  Opens an invisible figure of width x height pixels for a gallery picture.
%
%   fig = gallery_figure(width, height)
%
% Octave draws it with its gnuplot toolkit, which needs no display (the gnuplot program with
% its cairo terminals, Debian package gnuplot-nox); MATLAB with its own renderer. Returns []
% after saying why, when no picture can be drawn here: the experiment still runs its check.
% Lay the figure out with gallery_axes and gallery_image, write it with gallery_print.

fig = [];
if exist('OCTAVE_VERSION', 'builtin')
    if ~any(strcmp(available_graphics_toolkits(), 'gnuplot'))
        fprintf('No picture: this Octave has no gnuplot graphics toolkit.\n');
        return;
    end
    [status, ~] = system(['"', gnuplot_binary(), '" -e "set terminal pngcairo" 2>&1']);
    if status ~= 0
        fprintf(['No picture: the gnuplot program with its cairo terminals is not installed ', ...
                 '(Debian package gnuplot-nox).\n']);
        return;
    end
    state = [warning('query', 'Octave:gnuplot-graphics'), warning('query', 'print:nogs')];
    warning('off', 'Octave:gnuplot-graphics');
    warning('off', 'print:nogs');
    fig = figure('visible', 'off');
    graphics_toolkit(fig, 'gnuplot');
    setappdata(fig, 'gallery_warnings', state);
else
    fig = figure('Visible', 'off');
end
set(fig, 'units', 'pixels', 'position', [0, 0, width, height], 'color', 'w', ...
    'paperunits', 'inches', 'papersize', [width, height] / 72, ...
    'paperposition', [0, 0, width, height] / 72, ...
    'defaultaxesfontsize', 13, 'defaulttextfontsize', 13, ...
    'defaultlinelinewidth', 1.5);
setappdata(fig, 'gallery_size', [width, height]);
end
