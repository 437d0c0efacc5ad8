"""Building blocks of the interface's scene objects, shared by the generators that write
screens (the menu, the settings screen): an object, its rectangle, an image, a text label.
Each gives the dictionary the scene format reads, with optional keys only when set.
"""

WHITE = [1.0, 1.0, 1.0, 1.0]
# The smallest text: the canvas draws 320x568 at 0.444 display pixels per reference pixel, so
# this is 12.4 pixels there.
SMALL = 28


def obj(name, components=None, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = components or []
    if children:
        o["children"] = children
    return o


def rect(anchor=(0.5, 0.5), size=(100, 100), position=(0, 0), pivot=(0.5, 0.5), anchor_max=None):
    return {
        "type": "RectTransform",
        "anchorMin": list(anchor),
        "anchorMax": list(anchor_max if anchor_max is not None else anchor),
        "pivot": list(pivot),
        "position": list(position),
        "size": list(size),
    }


def fill(inset=0):
    return rect(anchor=(0, 0), anchor_max=(1, 1), size=(-2 * inset, -2 * inset))


def backdrop():
    """The whole screen, drawn on under a status bar or a notch too; what it holds stays clear."""
    r = fill()
    r["coversInsets"] = True
    return r


def image(color, shape="rect", corner=0, outline=None, outline_width=0, preserve=False):
    c = {"type": "Image", "color": color, "shape": shape}
    if corner:
        c["cornerRadius"] = corner
    if outline is not None:
        c["outlineColor"] = outline
        c["outlineWidth"] = outline_width
    if preserve:
        c["preserveAspect"] = True
    return c


def label(text, size=32, color=WHITE, align=0, valign=0, wrap=False, shadow=None):
    c = {"type": "TextLabel", "text": text, "fontSize": size, "color": color, "align": align}
    if valign:
        c["verticalAlign"] = valign
    if wrap:
        c["wrap"] = True
    if shadow is not None:
        c["shadowColor"] = shadow
    return c


def text(name, value, r, size=32, color=WHITE, align=0, valign=0, wrap=False, shadow=None, active=True):
    return obj(name, [r, label(value, size, color, align, valign, wrap, shadow)], active=active)


def right(size, x=-24):
    return rect((1, 0.5), size, position=(x, 0), pivot=(1, 0.5))
