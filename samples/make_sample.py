#!/usr/bin/env python3
"""Writes samples/mixed-sizes.pdf: a small drawing set with pages of several
sizes (A4 text, A3 and A1 drawings, Letter, one odd size) and bookmarks."""
import pathlib

PAGES = [  # width and height in points, caption
    (595.28, 841.89, "Cover sheet (A4)"),
    (1190.55, 841.89, "Site plan (A3 landscape)"),
    (595.28, 841.89, "Notes (A4)"),
    (2383.94, 1683.78, "Ground floor (A1 landscape)"),
    (612, 792, "Letter from the client (Letter)"),
    (1190.55, 841.89, "Sections (A3 landscape)"),
    (1000, 500, "Detail strip (odd size)"),
    (595.28, 841.89, "Schedule (A4)"),
]

OUTLINE = [  # title, 1-based page or None, children
    ("Cover", 1, []),
    ("Plans", None, [("Site plan", 2, []), ("Ground floor", 4, []), ("Sections", 6, [])]),
    ("Notes", 3, []),
    ("Correspondence", 5, []),
    ("Details", 7, []),
]


def main():
    objects = {3: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}
    kids = []
    for i, (width, height, caption) in enumerate(PAGES):
        page, content = 10 + 2 * i, 11 + 2 * i
        kids.append(page)
        stream = (f"2 w 18 18 {width - 36:.2f} {height - 36:.2f} re S\n"
                  f"BT /F1 24 Tf 36 {height - 60:.2f} Td (Page {i + 1}: {caption}) Tj ET\n").encode()
        objects[content] = b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"endstream"
        objects[page] = (f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {width} {height}] "
                         f"/Resources << /Font << /F1 3 0 R >> >> /Contents {content} 0 R >>").encode()
    objects[2] = f"<< /Type /Pages /Count {len(kids)} /Kids [{' '.join(f'{k} 0 R' for k in kids)}] >>".encode()
    numbers = iter(range(100, 1000))
    first, last, count = write_items(objects, 4, OUTLINE, kids, numbers)
    objects[4] = f"<< /Type /Outlines /First {first} 0 R /Last {last} 0 R /Count {count} >>".encode()
    objects[1] = b"<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R /PageMode /UseOutlines >>"
    write(pathlib.Path(__file__).with_name("mixed-sizes.pdf"), objects)


def write_items(objects, parent, items, kids, numbers):
    """Writes sibling bookmarks under parent; gives the first, last and open count."""
    mine = [next(numbers) for _ in items]
    count = len(items)
    for index, (title, page, children) in enumerate(items):
        parts = [f"/Title ({title})", f"/Parent {parent} 0 R"]
        if page is not None:
            parts.append(f"/Dest [{kids[page - 1]} 0 R /Fit]")
        if index > 0:
            parts.append(f"/Prev {mine[index - 1]} 0 R")
        if index + 1 < len(items):
            parts.append(f"/Next {mine[index + 1]} 0 R")
        if children:
            first, last, inner = write_items(objects, mine[index], children, kids, numbers)
            parts.append(f"/First {first} 0 R /Last {last} 0 R /Count {inner}")
            count += inner
        objects[mine[index]] = ("<< " + " ".join(parts) + " >>").encode()
    return mine[0], mine[-1], count


def write(path, objects):
    out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
    size = max(objects) + 1
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        out += (b"%010d 00000 n \n" % offsets[number]) if number in offsets else b"0000000000 65535 f \n"
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)
    path.write_bytes(bytes(out))


if __name__ == "__main__":
    main()
