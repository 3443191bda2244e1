#!/usr/bin/env python3
"""Puts each feature's sources in a namespace of its own and qualifies the names other code uses across them.

Run from the repository root: python3 tools/namespace_features.py. It is idempotent: a file that already opens
its feature's namespace is left as it is, and a name already qualified stays as it is. What it cannot decide
(a name two features declare, a member that shares a name with another feature's function) it lists at the end.
"""
import os
import re
import sys

ROOT = os.getcwd()
FEATURES = {
    "src/features/catalogue": "catalogue",
    "src/features/downloads": "downloads",
    "src/features/player": "player",
    "src/features/account": "account",
    "src/features/lists": "lists",
    "src/shell": "shell",
}
TEST_FEATURES = {
    "tests/features/catalogue": "catalogue",
    "tests/features/downloads": "downloads",
    "tests/features/player": "player",
    "tests/features/account": "account",
    "tests/features/lists": "lists",
    "tests/shell": "shell",
}
OTHER_DIRS = ["src/core", "src/ui", "src/app", "tests", "bench", "tools/fake-service"]
INCLUDE_ROOTS = ["src", "tests", "."]

notes = []


def sources_under(folder):
    out = []
    for base, _, files in os.walk(os.path.join(ROOT, folder)):
        for f in files:
            if f.endswith((".h", ".cpp")):
                out.append(os.path.relpath(os.path.join(base, f), ROOT))
    return sorted(out)


def feature_of(path, table):
    for folder, ns in table.items():
        if path.startswith(folder + "/"):
            return ns
    return None


def code_mask(text):
    """A copy of the text with comments, strings and preprocessor lines blanked (same length)."""
    out = list(text)
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            i += 1
            continue
        if line_start and c == "#":
            j = i
            while j < n and text[j] != "\n":
                if text[j] == "\\" and j + 1 < n and text[j + 1] == "\n":
                    j += 1
                j += 1
            for k in range(i, j):
                if out[k] != "\n":
                    out[k] = " "
            i = j
            continue
        line_start = False
        if c == "\n":
            line_start = True
            i += 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            for k in range(i, j):
                out[k] = " "
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            for k in range(i, j):
                if out[k] != "\n":
                    out[k] = " "
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            p = text.find("(", i + 2)
            delim = text[i + 2 : p]
            j = text.find(")" + delim + '"', p)
            j = n if j < 0 else j + len(delim) + 2
            for k in range(i, j):
                if out[k] != "\n":
                    out[k] = " "
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j += 1
            for k in range(i + 1, min(j - 1, n)):
                out[k] = " "
            i = j
        else:
            i += 1
    return "".join(out)


class Scope:
    def __init__(self, kind, name, start):
        self.kind, self.name, self.start = kind, name, start


def statements(masked):
    """Top-level statements and namespace-scope statements: (head text, head start, ends with '{', stack names)."""
    stack = []
    head_start = 0
    result = []
    i, n = 0, len(masked)
    while i < n:
        c = masked[i]
        in_namespace_scope = all(s.kind == "namespace" for s in stack)
        if c == "{":
            head = masked[head_start:i]
            if in_namespace_scope:
                m = re.search(r"(?:^|\s)namespace(\s+\w+)?\s*$", head)
                if m and not re.search(r"\busing\s+namespace", head):
                    name = m.group(1).strip() if m.group(1) else ""
                    stack.append(Scope("namespace", name, i))
                    head_start = i + 1
                    i += 1
                    continue
                if re.search(r'extern\s+"C"\s*$', head):
                    stack.append(Scope("namespace", "extern C", i))
                    head_start = i + 1
                    i += 1
                    continue
                result.append((head, head_start, True, [s.name for s in stack]))
            stack.append(Scope("block", "", i))
        elif c == "}":
            if stack:
                s = stack.pop()
            if all(s.kind == "namespace" for s in stack):
                head_start = i + 1
        elif c == ";" and in_namespace_scope:
            result.append((masked[head_start:i], head_start, False, [s.name for s in stack]))
            head_start = i + 1
        i += 1
    return result


KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "decltype", "alignof", "static_assert", "operator"}


def declared_name(head, opens_block=True):
    """The name a namespace-scope statement declares, and its kind ('type', 'alias', 'ns', 'value')."""
    h = " ".join(head.split())
    h = re.sub(r"^(Q_\w+\([^)]*\)\s*)+", "", h)
    h = re.sub(r"^template\s*<.*?>\s*", "", h)
    if not h:
        return None
    m = re.match(r"^(?:class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)\s*(?:final\s*)?(?::|$)", h)
    if m:
        return (m.group(1), "type") if opens_block else None  # a forward declaration declares nothing new
    m = re.match(r"^enum\s+(?:class\s+|struct\s+)?(\w+)", h)
    if m:
        return (m.group(1), "type") if opens_block else None
    m = re.match(r"^using\s+(\w+)\s*=", h)
    if m:
        return (m.group(1), "alias")
    if h.startswith(("using ", "friend ", "typedef ", "static_assert", "extern template")):
        m = re.match(r"^typedef\s+.*\b(\w+)\s*$", h)
        return (m.group(1), "alias") if m else None
    if "operator" in h:
        return None
    m = re.match(r"^[^(=]*?\b([A-Za-z_]\w*)\s*(?:\(|=|\[|$|\{)", h)
    if m and m.group(1) not in KEYWORDS:
        # a function name before '(' or a variable name before '=', '{', '[' or the end
        before = h[: m.start(1)].strip()
        if not before:
            return None  # a bare call or macro
        if before.endswith("::"):
            return None  # an out-of-class definition
        return (m.group(1), "value")
    return None


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def write(path, text):
    with open(os.path.join(ROOT, path), "w", encoding="utf-8") as f:
        f.write(text)


# --- what each feature declares ---------------------------------------------------------------
all_feature_files = {}
for folder, ns in FEATURES.items():
    for p in sources_under(folder):
        all_feature_files[p] = ns

owner = {}  # name -> set of features declaring it at feature scope (headers)
header_names = {}  # header path -> names it declares


def top_names(text, feature_ns=None, nested=False):
    """Names a file declares at namespace scope outside nested or anonymous namespaces (or, with nested,
    everywhere at namespace scope)."""
    masked = code_mask(text)
    names = {}
    for head, _, opens_block, stack in statements(masked):
        inner = [s for s in stack if s != "extern C"]
        if feature_ns and inner and inner[0] == feature_ns:
            inner = inner[1:]
        if inner and not nested:
            continue
        d = declared_name(head, opens_block)
        if d:
            names[d[0]] = d[1]
    # named nested namespaces count as names too
    for m in re.finditer(r"^namespace\s+(\w+)\s*\{", masked, re.M):
        if m.group(1) not in FEATURES.values() and m.group(1) not in ("std", "Qt", "QTest", "QtFuture"):
            names.setdefault(m.group(1), "ns")
    return names


for p, ns in all_feature_files.items():
    if not p.endswith(".h"):
        continue
    text = read(p)
    names = top_names(text, ns)
    # nested namespaces only at the file's top: their members are reached through them
    header_names[p] = names
    for name in names:
        owner.setdefault(name, set()).add(ns)

source_owner = {}  # name -> features whose sources (not headers) define it
for p, ns in all_feature_files.items():
    if p.endswith(".cpp"):
        for name in top_names(read(p), ns):
            source_owner.setdefault(name, set()).add(ns)

for name, nss in sorted(owner.items()):
    if len(nss) > 1:
        notes.append(f"declared by more than one feature: {name} ({', '.join(sorted(nss))})")


def resolve_include(inc, from_path):
    for r in [os.path.dirname(from_path)] + INCLUDE_ROOTS:
        cand = os.path.normpath(os.path.join(r, inc))
        if os.path.isfile(os.path.join(ROOT, cand)):
            return cand
    return None


include_cache = {}


def includes_of(path):
    if path not in include_cache:
        incs = []
        for m in re.finditer(r'^\s*#\s*include\s+"([^"]+)"', read(path), re.M):
            r = resolve_include(m.group(1), path)
            if r:
                incs.append(r)
        include_cache[path] = incs
    return include_cache[path]


def include_closure(path):
    seen, todo = set(), [path]
    while todo:
        p = todo.pop()
        for inc in includes_of(p):
            if inc not in seen:
                seen.add(inc)
                todo.append(inc)
    return seen


# --- rewriting ---------------------------------------------------------------------------------
FWD = re.compile(r"^(class|struct) (\w+);[ \t]*\n", re.M)


def split_forward_declarations(text, own_ns):
    """Sorts the top-level forward declarations: those of another feature's classes are taken out (a marker
    stays where the first was), the own feature's are taken out to go inside its namespace. Returns (text,
    outside lines, inside lines, the other features' names, their namespace blocks)."""
    outside, inside, foreign = [], [], set()
    grouped = {}
    masked = code_mask(text)
    keep = []
    last = 0
    depth_at = []
    depth = 0
    for ch in masked:
        depth_at.append(depth)
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
    marked = False
    for m in FWD.finditer(text):
        if masked[m.start() : m.start() + 5] == " " * 5 or depth_at[m.start()] != 0:
            continue
        kind, name = m.group(1), m.group(2)
        owners = owner.get(name, set())
        if own_ns and (own_ns in owners or own_ns in source_owner.get(name, set())):
            keep.append(text[last : m.start()])
            last = m.end()
            inside.append(m.group(0))
        elif owners:
            keep.append(text[last : m.start()])
            last = m.end()
            if not marked:
                keep.append(MARKER)
                marked = True
            ns = sorted(owners)[0]
            if len(owners) > 1:
                notes.append(f"forward declaration of {name} is ambiguous")
            grouped.setdefault(ns, []).append(f"{kind} {name};\n")
            foreign.add(name)
        elif own_ns:
            keep.append(text[last : m.start()])
            last = m.end()
            outside.append(m.group(0))
    keep.append(text[last:])
    blocks = "".join(f"namespace {ns} {{\n" + "".join(grouped[ns]) + f"}}  // namespace {ns}\n" for ns in sorted(grouped))
    return "".join(keep), outside, inside, foreign, blocks


MARKER = "//@@forward@@\n"


def qualify(text, names_to_ns, own_names, path):
    if not names_to_ns:
        return text
    masked = code_mask(text)
    pattern = re.compile(r"\b(" + "|".join(sorted(map(re.escape, names_to_ns), key=len, reverse=True)) + r")\b")
    out, last = [], 0
    skipped = set()
    for m in pattern.finditer(masked):
        name = m.group(1)
        if name in own_names:
            continue
        before = masked[max(0, m.start() - 2) : m.start()]
        if before.endswith("::") and not re.search(r"[\w>]\s*::$", masked[max(0, m.start() - 4) : m.start()]):
            out.append(text[last : m.start() - 2])
            out.append(names_to_ns[name][0] + "::" + name)
            last = m.end()
            continue
        if before.endswith("::") or before.endswith(".") or before.endswith("->") or before[-1:] == "~":
            continue
        after = masked[m.end() : m.end() + 3]
        if names_to_ns[name][1] == "value":
            # a member or parameter of the same name stays; a definition of the name is this file's own
            line_start = masked.rfind("\n", 0, m.start()) + 1
            prefix = masked[line_start : m.start()]
            if re.search(r"[\w>*&]\s+$", prefix) and not re.search(r"\b(return|else|case|co_return|throw|new)\s+$", prefix):
                skipped.add(name)
                continue
            if after.lstrip().startswith("=") and not after.lstrip().startswith("=="):
                skipped.add(name)
                continue
        out.append(text[last : m.start()])
        out.append(names_to_ns[name][0] + "::" + name)
        last = m.end()
    out.append(text[last:])
    for s in sorted(skipped):
        notes.append(f"{path}: left '{s}' unqualified where it reads as a declaration")
    return "".join(out)


FORWARD_BLOCK = re.compile(r"^namespace (\w+) \{\n((?:(?:class|struct) \w+;\n)+)\}", re.M)


def foreign_names(path, own_ns, text):
    """Names of other features' headers this file sees, mapped to (feature, kind)."""
    result = {}
    for inc in include_closure(path):
        # another file's forward declarations of a feature's classes (the service container's fields)
        for block in FORWARD_BLOCK.finditer(read(inc)):
            if block.group(1) in FEATURES.values() and block.group(1) != own_ns:
                for name in re.findall(r"(?:class|struct) (\w+);", block.group(2)):
                    result.setdefault(name, (block.group(1), "type"))
        ns = all_feature_files.get(inc)
        if ns is None or ns == own_ns or inc not in header_names:
            continue
        for name, kind in header_names[inc].items():
            if own_ns and own_ns in owner.get(name, set()):
                continue
            if name in result and result[name][0] != ns:
                notes.append(f"{path}: {name} is seen from {result[name][0]} and {ns}")
                continue
            result[name] = (ns, kind)
    return result


def after_includes(text):
    """Offset just past the last top-level #include line (or #pragma once)."""
    pos = 0
    for m in re.finditer(r"^#\s*(include|pragma once)[^\n]*\n", text, re.M):
        pos = m.end()
    return pos


METATYPE = re.compile(r"^Q_DECLARE_METATYPE\((\w+)\)[ \t]*\n", re.M)
STD_HASH = re.compile(r"^template <>\nstruct std::hash<(\w+)> \{\n.*?^\};\n", re.M | re.S)


def wrap(path, ns):
    text = read(path)
    if re.search(rf"^namespace {ns} \{{", text, re.M):
        return False
    text, outside, inside, foreign, blocks = split_forward_declarations(text, ns)
    text = text.replace(MARKER, "")
    if blocks:
        outside.append(blocks)
    # declarations that belong outside the namespace go after it, qualified
    trailer = []
    for m in list(METATYPE.finditer(text)):
        trailer.append(f"Q_DECLARE_METATYPE({ns}::{m.group(1)})\n")
    text = METATYPE.sub("", text)
    for m in list(STD_HASH.finditer(text)):
        trailer.append(re.sub(rf"\b{m.group(1)}\b", f"{ns}::{m.group(1)}", m.group(0)))
    text = STD_HASH.sub("", text)
    names = foreign_names(path, ns, text)
    for name in foreign:
        names.setdefault(name, (sorted(owner[name])[0], "type"))
    own = set(top_names(text, ns, nested=True))
    text = qualify(text, names, own, path)
    cut = after_includes(text)
    head, body = text[:cut], text[cut:]
    body = body.lstrip("\n")
    head = head.rstrip("\n") + "\n"
    pre = "\n" + "".join(outside) if outside else ""
    opening = f"\nnamespace {ns} {{\n\n" + ("".join(inside) + "\n" if inside else "")
    body = body.rstrip("\n") + "\n"
    closing = f"\n}}  // namespace {ns}\n"
    tail = ("\n" + "\n".join(t.rstrip("\n") for t in trailer) + "\n") if trailer else ""
    write(path, head + pre + opening + body + closing + tail)
    return True


def qualify_other(path, using_ns=None):
    original = read(path)
    names = foreign_names(path, using_ns, original)
    text, _, _, foreign, blocks = split_forward_declarations(original, None)
    for name in foreign:
        names.setdefault(name, (sorted(owner[name])[0], "type"))
    own = set(top_names(text, None, nested=True))
    new = qualify(text, names, own, path).replace(MARKER, blocks)
    sees_own = any(all_feature_files.get(inc) == using_ns for inc in include_closure(path))
    if using_ns and sees_own and path.endswith(".cpp") and f"using namespace {using_ns};" not in new:
        cut = after_includes(new)
        new = new[:cut].rstrip("\n") + f"\n\nusing namespace {using_ns};\n\n" + new[cut:].lstrip("\n")
    if new != original:
        write(path, new)
        return True
    return False


def own_global_references(path, ns):
    """`::name` meant the global name; the feature's own names now live in its namespace."""
    text = read(path)
    masked = code_mask(text)
    out, last = [], 0
    for m in re.finditer(r"(?<![\w>:])::([A-Za-z_]\w*)\b", masked):
        name = m.group(1)
        if ns in owner.get(name, set()) or ns in source_owner.get(name, set()):
            out.append(text[last : m.start()] + f"{ns}::{name}")
            last = m.end()
    if not out:
        return False
    write(path, "".join(out) + text[last:])
    return True


def main():
    changed = 0
    for p, ns in all_feature_files.items():
        changed += wrap(p, ns)
        own_global_references(p, ns)
    for folder in OTHER_DIRS:
        for p in sources_under(folder):
            if p in all_feature_files or p.startswith("tools/namespace"):
                continue
            # a test header sees no using-directive: it names even its own feature's classes in full
            changed += qualify_other(p, None if p.endswith(".h") else feature_of(p, TEST_FEATURES))
    print(f"{changed} files changed")
    for n in notes:
        print("note:", n)


if __name__ == "__main__":
    main()
