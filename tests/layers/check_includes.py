#!/usr/bin/env python3
"""Keeps the program's include graph layered: launcher -> controls -> classlib, and
runtime -> classlib, and inside classlib/ the layers of the README's table.

Each unit is a .h/.cpp pair of one folder. The check fails when a unit includes one of a higher
folder (the build's include paths already refuse such an include), when a unit of classlib/
includes one of a higher layer of classlib/, when a unit of classlib/ stands in no layer or the
table names a unit that does not exist, or when units include each other in a circle, which would
make two layers of one. Every finding is printed.

A header that declares a free function which only another unit's source defines depends on that
unit as surely as an include would (its callers link to it): such a declaration counts as an edge
of the graph, so a header of a lower layer that declares what a higher one defines fails as an
upward include, and one of the same layer as a circle. A declaration is a line of a header that
starts at the margin and ends in ");"; a definition, one of a source that starts at the margin and
opens a body; member functions, which are indented or qualified, are the class's own.

The in-process tests' support headers (tests/unit/*.h) are held to the same direction: only the
launcher fixtures (LAUNCHER_FIXTURES) reach a unit of launcher/, so that a test of the class
library or the button, which includes none of them, sees nothing of the launcher.

The layers of classlib/ are written in one place, the README's table with the header
"| layer | files |" (lowest layer first, the files of each in backquotes); this check reads them
from there.

Usage: check_includes.py SOURCE_DIR
"""
import os
import re
import sys

# Lowest first. runtime/, the program's own entry point and C functions, stands on classlib/'s
# Windows-free part only; nothing above includes it.
FOLDERS = ["classlib", "runtime", "controls", "launcher"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
# A free function's name, at the margin, after its return type, before its parameters.
_HEAD = r'^(?!(?:return|typedef|using|friend|static_assert)\b)[A-Za-z_][\w:<>,*& ]*?[\s*&](\w+)\s*\('
_PARAMETERS = r'(?:[^;{}()]|\([^;{}()]*\))*\)'
DECLARATION = re.compile(_HEAD + _PARAMETERS + r'\s*(?:noexcept\s*)?;', re.MULTILINE)
DEFINITION = re.compile(_HEAD + _PARAMETERS + r'\s*(?:noexcept\s*)?\{', re.MULTILINE)
LAYER_TABLE = "| layer | files |"
TEST_SUPPORT = os.path.join("tests", "unit")
LAUNCHER_FIXTURES = {"LauncherFixture", "LauncherButtons"}


def units(root):
    """{unit: (folder, set of unit names it depends on)}, a unit being a file name without extension:
    what it includes, and the units whose sources alone define a function that its header declares."""
    found, declared, defined = {}, {}, {}
    for folder in FOLDERS:
        for name in sorted(os.listdir(os.path.join(root, folder))):
            stem, ext = os.path.splitext(name)
            if ext not in (".h", ".cpp"):
                continue
            with open(os.path.join(root, folder, name), encoding="utf-8") as f:
                text = f.read()
            included = {os.path.splitext(os.path.basename(i))[0] for i in INCLUDE.findall(text)}
            _, edges = found.setdefault(stem, (folder, set()))
            edges.update(included - {stem})
            if ext == ".h":
                declared.setdefault(stem, set()).update(DECLARATION.findall(text))
            else:
                for function in DEFINITION.findall(text):
                    defined.setdefault(function, set()).add(stem)
    for stem, functions in declared.items():
        for function in functions:
            owners = defined.get(function, set())
            if stem not in owners:
                found[stem][1].update(owners)
    return found


def classlib_layers(root):
    """[(description, [unit, ...]), ...], lowest first, from the README's table of classlib/'s layers."""
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = next(i for i, line in enumerate(lines) if line.strip() == LAYER_TABLE)
    except StopIteration:
        sys.exit(f"README.md has no table headed {LAYER_TABLE!r}: the layers of classlib/")
    layers = []
    for line in lines[start + 2:]:  # past the header and its rule
        if not line.startswith("|"):
            break
        description, files = [cell.strip() for cell in line.strip().strip("|").split("|")]
        layers.append((description, [os.path.splitext(name)[0] for name in re.findall(r"`([^`]+)`", files)]))
    return layers


def findings(graph, layers):
    problems = []
    rank = {folder: i for i, folder in enumerate(FOLDERS)}
    for unit, (folder, edges) in sorted(graph.items()):
        for other in sorted(edges):
            if other in graph and rank[graph[other][0]] > rank[folder]:
                problems.append(f"{folder}/{unit} includes {graph[other][0]}/{other}, a higher layer")
    # Inside classlib/: the README's layers, lowest first.
    layer = {}
    for i, (_, names) in enumerate(layers):
        for name in names:
            if graph.get(name, ("",))[0] != "classlib":
                problems.append(f"README.md's layer table names {name}, which is no unit of classlib/")
            layer[name] = i
    for unit, (folder, edges) in sorted(graph.items()):
        if folder != "classlib":
            continue
        if unit not in layer:
            problems.append(f"classlib/{unit} stands in no layer of README.md's layer table")
            continue
        for other in sorted(edges):
            if layer.get(other, -1) > layer[unit]:
                higher = layers[layer[other]][0].split(":")[0]
                problems.append(f"classlib/{unit} (layer {layer[unit] + 1} of README.md's table) includes "
                                f"classlib/{other}, a higher layer ({layer[other] + 1}: {higher})")
    # Circles: a depth-first walk that meets a unit still on its path.
    state, path = {}, []

    def visit(unit):
        state[unit] = "open"
        path.append(unit)
        for other in sorted(graph[unit][1]):
            if other not in graph:
                continue
            if state.get(other) == "open":
                circle = path[path.index(other):] + [other]
                problems.append("circle: " + " -> ".join(f"{graph[u][0]}/{u}" for u in circle))
            elif other not in state:
                visit(other)
        path.pop()
        state[unit] = "done"

    for unit in sorted(graph):
        if unit not in state:
            visit(unit)
    return problems


def test_support_findings(root, graph):
    """The support headers of tests/unit/ that reach a unit of launcher/ (the fixtures aside)."""
    folder = os.path.join(root, TEST_SUPPORT)
    headers = {}
    for name in sorted(os.listdir(folder)):
        stem, ext = os.path.splitext(name)
        if ext == ".h":
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                headers[stem] = {os.path.splitext(os.path.basename(i))[0] for i in INCLUDE.findall(f.read())}
    problems = []
    for header in sorted(set(headers) - LAUNCHER_FIXTURES):
        # A walk over the includes, remembering the way to each unit reached.
        way, todo = {header: [header]}, [header]
        while todo:
            unit = todo.pop()
            edges = headers.get(unit) if unit in headers else graph.get(unit, ("", set()))[1]
            for other in sorted(edges):
                if other not in way and (other in headers or other in graph):
                    way[other] = way[unit] + [other]
                    todo.append(other)
        for unit in sorted(u for u in way if u not in headers and graph[u][0] == "launcher"):
            problems.append(f"{TEST_SUPPORT}/{header}.h reaches launcher/{unit} (" + " -> ".join(way[unit]) +
                            "): only a launcher fixture may")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    graph = units(argv[1])
    layers = classlib_layers(argv[1])
    problems = findings(graph, layers) + test_support_findings(argv[1], graph)
    print(f"{len(graph)} units in {', '.join(FOLDERS)}; {len(layers)} layers in classlib")
    for problem in problems:
        print("  " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
