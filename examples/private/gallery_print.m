function gallery_print(fig, png)
% gallery_print  Writes a figure of gallery_figure to a PNG file at its size, and closes it.
%
%   gallery_print(fig, png)

if exist('OCTAVE_VERSION', 'builtin')
    % gnuplot keeps the axis link of a colour bar's right-hand axis into the plots drawn after
    % it, where a logarithmic axis then draws a warning: the colour bars go last.
    kids = get(fig, 'children');
    bars = strcmp(get(kids, 'tag'), 'gallery_colourbar');
    set(fig, 'children', [kids(bars); kids(~bars)]);
    print(fig, png, '-dpngcairo');
    state = getappdata(fig, 'gallery_warnings');
    close(fig);
    warning(state);
else
    print(fig, png, '-dpng', '-r72');
    close(fig);
end
end
