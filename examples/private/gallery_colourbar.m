function bar = gallery_colourbar(fig, box, map, clim, label)
% gallery_colourbar  A colour bar in the pixel box [left bottom width height] of fig.
%
%   bar = gallery_colourbar(fig, box, map, clim, label)
%
% Shows the colour map map (n x 3) from clim(1) at the bottom to clim(2) at the top, with its
% ticks and the text label at the right.

sz = getappdata(fig, 'gallery_size');
n = size(map, 1);
bar = axes('parent', fig, 'units', 'normalized', 'tag', 'gallery_colourbar', ...
           'position', box ./ [sz, sz]);
image(bar, 'cdata', reshape(map, [n, 1, 3]), 'xdata', [0, 1], 'ydata', clim);
set(bar, 'ydir', 'normal', 'xlim', [-0.5, 1.5], 'ylim', clim, 'xtick', [], ...
    'yaxislocation', 'right', 'box', 'on', 'tickdir', 'out', 'fontsize', 13);
ylabel(bar, label);
end
