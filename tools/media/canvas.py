"""Drawing helpers: cartoon shapes on a supersampled canvas, and the finishing steps
that turn it into a game picture (anti-aliased RGB, or RGBA with a hard alpha edge)."""

import math

import numpy as np
from PIL import Image, ImageDraw

INK = (34, 24, 30)  # the outline colour of every cartoon shape


class Pen:
    """Draws in picture units; scale maps them to canvas pixels, mirror flips x about
    the middle of a box of width box_w (a cell) before the offset is applied."""

    def __init__(self, image, scale, offset=(0.0, 0.0), mirror_width=None, ink=INK,
                 line=1.5):
        self.image = image
        self.draw = ImageDraw.Draw(image)
        self.scale = scale
        self.offset = offset
        self.mirror_width = mirror_width
        self.ink = ink
        self.line = line

    def pt(self, p):
        x, y = p
        if self.mirror_width is not None:
            x = self.mirror_width - x
        return ((x + self.offset[0]) * self.scale, (y + self.offset[1]) * self.scale)

    def px(self, length):
        return length * self.scale

    def _disc(self, c, r, fill):
        x, y = self.pt(c)
        r = self.px(r)
        self.draw.ellipse((x - r, y - r, x + r, y + r), fill=fill)

    def _bar(self, a, b, width, fill):
        (ax, ay), (bx, by) = self.pt(a), self.pt(b)
        length = math.hypot(bx - ax, by - ay)
        if length > 0:
            nx, ny = -(by - ay) / length, (bx - ax) / length
            h = self.px(width) / 2
            self.draw.polygon([(ax + nx * h, ay + ny * h), (bx + nx * h, by + ny * h),
                               (bx - nx * h, by - ny * h), (ax - nx * h, ay - ny * h)],
                              fill=fill)
        self._disc(a, width / 2, fill)
        self._disc(b, width / 2, fill)

    def capsule(self, a, b, width, fill, outline=True):
        """A limb: a bar with round ends, outlined in ink."""
        if outline:
            self._bar(a, b, width + 2 * self.line, self.ink)
        self._bar(a, b, width, fill)

    def limb(self, points, widths, fill, outline=True):
        """Joined capsules through points (an arm, a leg), outlined as one shape; widths
        gives one width per segment."""
        segments = list(zip(points, points[1:], widths))
        if outline:
            for a, b, w in segments:
                self._bar(a, b, w + 2 * self.line, self.ink)
        for a, b, w in segments:
            self._bar(a, b, w, fill)

    def circle(self, c, r, fill, outline=True):
        if outline:
            self._disc(c, r + self.line, self.ink)
        self._disc(c, r, fill)

    def ellipse(self, c, rx, ry, fill, outline=True):
        x, y = self.pt(c)
        if outline:
            o = self.px(self.line)
            self.draw.ellipse((x - self.px(rx) - o, y - self.px(ry) - o,
                               x + self.px(rx) + o, y + self.px(ry) + o), fill=self.ink)
        self.draw.ellipse((x - self.px(rx), y - self.px(ry), x + self.px(rx),
                           y + self.px(ry)), fill=fill)

    def poly(self, points, fill, outline=True):
        pts = [self.pt(p) for p in points]
        self.draw.polygon(pts, fill=fill)
        if outline:
            self.stroke(points + [points[0]], self.line * 2, self.ink)

    def stroke(self, points, width, color):
        """A round-jointed line of the given width (no outline)."""
        pts = [self.pt(p) for p in points]
        w = max(1, int(round(self.px(width))))
        self.draw.line(pts, fill=color, width=w, joint="curve")
        for p in (points[0], points[-1]):
            self._disc(p, width / 2, color)


def new_canvas(width, height, supersample, mode="RGBA", background=(0, 0, 0, 0)):
    return Image.new(mode, (width * supersample, height * supersample), background)


def downsample_rgb(image, factor):
    """Box filter: each output pixel is the mean of its factor x factor block."""
    a = np.asarray(image.convert("RGB"), dtype=np.float64)
    h, w = a.shape[0] // factor, a.shape[1] // factor
    a = a[:h * factor, :w * factor].reshape(h, factor, w, factor, 3).mean(axis=(1, 3))
    return Image.fromarray(np.clip(np.rint(a), 0, 255).astype(np.uint8), "RGB")


def finish_sprite(image, factor):
    """Supersampled RGBA to a sprite for an alpha test at 0.5: alpha is 0 or 255, colours
    on the edge are averaged over covered samples only (no dark fringe), and every
    transparent pixel takes the colour of the nearest opaque one so that linear
    filtering draws no halo."""
    a = np.asarray(image, dtype=np.float64)
    h, w = a.shape[0] // factor, a.shape[1] // factor
    blocks = a[:h * factor, :w * factor].reshape(h, factor, w, factor, 4)
    alpha = blocks[..., 3] / 255.0
    cover = alpha.mean(axis=(1, 3))
    weight = alpha.sum(axis=(1, 3))
    rgb = (blocks[..., :3] * alpha[..., None]).sum(axis=(1, 3))
    rgb = rgb / np.maximum(weight, 1e-9)[..., None]
    opaque = fill_pinholes(cover >= 0.5)
    rgb = bleed(rgb, cover >= 0.5)
    out = np.zeros((h, w, 4), dtype=np.uint8)
    out[..., :3] = np.clip(np.rint(rgb), 0, 255).astype(np.uint8)
    out[..., 3] = np.where(opaque, 255, 0)
    return Image.fromarray(out, "RGBA")


def fill_pinholes(opaque):
    """Makes solid every clear pixel whose four neighbours are all solid: where two
    shapes almost touch, a lone see-through pixel only looks like dirt."""
    opaque = opaque.copy()
    while True:
        p = np.pad(opaque, 1)
        hole = ~opaque & p[:-2, 1:-1] & p[2:, 1:-1] & p[1:-1, :-2] & p[1:-1, 2:]
        if not hole.any():
            return opaque
        opaque |= hole


def bleed(rgb, known):
    """Grows the colours of the known pixels outwards, one ring at a time, until every
    pixel has one: each new pixel is the mean of its known 8 neighbours."""
    rgb = np.where(known[..., None], rgb, 0.0)
    known = known.copy()
    if not known.any():
        return rgb
    while not known.all():
        total = np.zeros_like(rgb)
        count = np.zeros(known.shape)
        padded_rgb = np.pad(rgb * known[..., None], ((1, 1), (1, 1), (0, 0)))
        padded_known = np.pad(known.astype(np.float64), 1)
        h, w = known.shape
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                if dx == 0 and dy == 0:
                    continue
                total += padded_rgb[1 + dy:1 + dy + h, 1 + dx:1 + dx + w]
                count += padded_known[1 + dy:1 + dy + h, 1 + dx:1 + dx + w]
        grow = (~known) & (count > 0)
        rgb[grow] = total[grow] / count[grow][:, None]
        known = known | grow
    return rgb


def save_png(image, path):
    """PNG with no metadata (no time, no text chunks), so that output is reproducible."""
    image.save(path, format="PNG", optimize=False, compress_level=9)
