#!/usr/bin/env python3
"""Fails when the includes of the product's code run in a circle, or reach up.

A module is a header and its source file (viewer/pdf/write/Save.h and .cpp).
Checked: no circle among modules; no circle among the folders that share a
parent (viewer/pdf/copy -> viewer/pdf/write -> viewer/pdf/copy); no file that
includes a file of a folder above its own (viewer/pdf/write/X.cpp including
viewer/pdf/Y.h). Includes name their folder from the project's root, so a
path is all it takes to place one.

    check_includes.py ROOT [FOLDER...]   FOLDERs under ROOT, by default the product's
    check_includes.py --self-test        the checker finds what it is for
"""
import os
import re
import sys
import tempfile

PRODUCT = ["host", "split", "ui", "resources", "viewer"]
# The plug-in's door: its host tables sit below split/ and ui/, its commands
# above them, as the plug-in's layout has it, so its arrows run both ways.
# split/ and ui/ are still held to one way between themselves.
BOTH_WAYS = {"host"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def includes_of(root, folders):
    """Each source file under the folders, with the project files it includes."""
    found = {}
    for folder in folders:
        for place, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(place, name), root)
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                    wanted = INCLUDE.findall(text.read())
                found[path] = [w for w in wanted if os.path.exists(os.path.join(root, w))]
    return found


def module(path):
    return os.path.splitext(path)[0]


def circles(edges):
    """The groups of nodes that reach each other (strongly connected), each sorted."""
    nodes = sorted(set(edges) | {n for targets in edges.values() for n in targets})
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, steps = work[-1]
            step = next(steps, None)
            if step is None:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    group = []
                    while True:
                        member = stack.pop()
                        on_stack.discard(member)
                        group.append(member)
                        if member == node:
                            break
                    if len(group) > 1:
                        groups.append(sorted(group))
            elif step not in index:
                index[step] = low[step] = len(index)
                stack.append(step)
                on_stack.add(step)
                work.append((step, iter(sorted(edges.get(step, ())))))
            elif step in on_stack:
                low[node] = min(low[node], index[step])
    return sorted(groups)


def problems(root, folders):
    files = includes_of(root, folders)
    found = []
    modules = {}
    siblings = {}
    for path, wanted in files.items():
        here = os.path.dirname(path)
        for target in wanted:
            there = os.path.dirname(target)
            if module(target) != module(path):
                modules.setdefault(module(path), set()).add(module(target))
            if here != there and (here + "/").startswith(there + "/"):
                found.append(f"{path} includes {target}, of a folder above its own")
            # The first folders in which the two paths part: siblings of one parent.
            a, b = here.split("/"), there.split("/")
            common = 0
            while common < min(len(a), len(b)) and a[common] == b[common]:
                common += 1
            if common < len(a) and common < len(b) and not (common == 0 and {a[0], b[0]} & BOTH_WAYS):
                parent = "/".join(a[:common])
                siblings.setdefault(parent, {}).setdefault(a[common], set()).add(b[common])
    for group in circles(modules):
        found.append("modules include each other in a circle: " + ", ".join(group))
    for parent, edges in sorted(siblings.items()):
        for group in circles(edges):
            found.append(f"folders of {parent or 'the root'}/ include each other in a circle: " + ", ".join(group))
    return found


def self_test():
    def tree(files):
        root = tempfile.mkdtemp()
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as out:
                out.write(text)
        return root

    cases = [
        ("sound", {"v/a/A.h": '#include "v/b/B.h"\n', "v/b/B.h": ""}, []),
        ("modules in a circle", {"v/a/A.h": "", "v/a/A.cpp": '#include "v/a/B.h"\n',
                                 "v/a/B.h": "", "v/a/B.cpp": '#include "v/a/A.h"\n'}, ["modules"]),
        ("folders in a circle", {"v/a/A.h": '#include "v/b/B.h"\n', "v/b/B.h": "",
                                 "v/b/C.cpp": '#include "v/a/A.h"\n'}, ["folders of v/"]),
        ("a folder above", {"v/Top.h": "", "v/a/A.cpp": '#include "v/Top.h"\n'}, ["above"]),
        ("the plug-in's door", {"host/H.h": '#include "split/S.h"\n', "split/S.h": "",
                                "split/T.cpp": '#include "host/G.h"\n', "host/G.h": ""}, []),
    ]
    failed = 0
    for name, files, expected in cases:
        got = problems(tree(files), ["v", "host", "split"])
        if len(got) != len(expected) or not all(e in g for e, g in zip(expected, got)):
            print(f"self-test {name}: expected {expected}, got {got}")
            failed += 1
    return failed


def main(argv):
    if argv[1:] == ["--self-test"]:
        return 1 if self_test() else 0
    root = argv[1]
    found = problems(root, argv[2:] or PRODUCT)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
