function ax = gallery_axes(fig, box)
% gallery_axes  An axes for a profile, its plot area in the pixel box [left bottom width height].
%
%   ax = gallery_axes(fig, box)

sz = getappdata(fig, 'gallery_size');
ax = axes('parent', fig, 'units', 'normalized', 'position', box ./ [sz, sz], ...
          'box', 'on', 'tickdir', 'out', 'fontsize', 13);
grid(ax, 'on');
hold(ax, 'on');
end
