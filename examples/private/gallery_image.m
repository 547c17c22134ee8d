function [ax, bar] = gallery_image(fig, box, x, y, data, map, clim, label, shape)
% gallery_image  Draws a map as an image with y upwards and a colour bar at its right.
%
%   [ax, bar] = gallery_image(fig, box, x, y, data, map, clim, label)
%   [ax, bar] = gallery_image(fig, box, x, y, data, map, clim, label, 'fill')
%
% data holds y along its rows and x along its columns, sampled at the vectors x and y
% (increasing, evenly spaced); map is a colour map (n x 3), clim the values at its two ends
% (values beyond are clipped, NaN is white) and label the text of the colour bar. The image
% and its bar fill the pixel box [left bottom width height] of fig; the image keeps the aspect
% of its x and y extents unless shape is 'fill'. An empty label leaves the bar out (the image
% then fills the box alone; see gallery_colourbar). The image is drawn in true colour, so
% that every image of a figure can have its own colour map.

if nargin < 9
    shape = 'equal';
end
sz = getappdata(fig, 'gallery_size');
gap = 14;                   % between image and colour bar [px]
barw = 16;                  % colour bar width [px]
room = 78;                  % for the bar's ticks and label [px]
dx = x(2) - x(1);
dy = y(2) - y(1);
xl = [x(1) - dx / 2, x(end) + dx / 2];
yl = [y(1) - dy / 2, y(end) + dy / 2];
if isempty(label)
    w = box(3);
else
    w = box(3) - gap - barw - room;
end
h = box(4);
left = box(1);
bottom = box(2);
if strcmp(shape, 'equal')
    ratio = diff(yl) / diff(xl);
    if h / w > ratio
        bottom = bottom + (h - w * ratio) / 2;
        h = w * ratio;
    else
        left = left + (w - h / ratio) / 2;
        w = h / ratio;
    end
end

n = size(map, 1);
k = round((data - clim(1)) / (clim(2) - clim(1)) * (n - 1)) + 1;
k = min(max(k, 1), n);
k(isnan(data)) = n + 1;     % blank samples are white
colours = [map; 1, 1, 1];
rgb = reshape(colours(k(:), :), [size(data), 3]);
ax = axes('parent', fig, 'units', 'normalized', ...
          'position', [left, bottom, w, h] ./ [sz, sz]);
image(ax, 'cdata', rgb, 'xdata', x([1, end]), 'ydata', y([1, end]));   % no axes reset
set(ax, 'ydir', 'normal', 'xlim', xl, 'ylim', yl, 'box', 'on', 'tickdir', 'out', ...
    'layer', 'top', 'fontsize', 13);

bar = [];
if ~isempty(label)
    bar = gallery_colourbar(fig, [left + w + gap, bottom, barw, h], map, clim, label);
end
set(fig, 'currentaxes', ax);
end
