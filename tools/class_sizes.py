#!/usr/bin/env python3
"""Counts the member functions each class or struct in src/ declares.

A class that declares too many member functions does too many things; the count shows
where to split. It reads the headers (and the sources, for classes declared there) and
counts, per class body, every declaration or definition of a member function: methods,
constructors, destructors, operators, signals and slots alike, each overload once. Nested
classes count on their own. Data members holding function objects are not counted.

  tools/class_sizes.py                # every class, largest first
  tools/class_sizes.py --top 10
  tools/class_sizes.py --limit 45     # exit status 1 when a class declares more
"""
import argparse
import os
import re
import sys

KEYWORD_BEFORE_PAREN = {
    "if", "for", "while", "switch", "return", "sizeof", "decltype", "alignof",
    "static_assert", "Q_PROPERTY", "Q_DECLARE_METATYPE", "Q_ENUM", "Q_OBJECT",
    "Q_DISABLE_COPY", "Q_DISABLE_COPY_MOVE", "Q_INTERFACES", "Q_GADGET", "noexcept",
    "alignas", "throw",
}


def strip_comments_and_strings(text):
    """Blanks comments, string and character literals, keeping line structure."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or c == "'":
            if c == '"' and i > 0 and text[i - 1] == "R":
                m = re.match(r'R"([^(]*)\(', text[i - 1:])
                if m:
                    end = text.find(")" + m.group(1) + '"', i)
                    end = n if end < 0 else end + len(m.group(1)) + 2
                    out.append('""')
                    i = end
                    continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        elif c == "#" and (i == 0 or text[i - 1] == "\n"):
            # Preprocessor lines (with continuations) say nothing about members.
            j = i
            while True:
                k = text.find("\n", j)
                if k < 0:
                    k = n
                    break
                if text[k - 1] != "\\":
                    break
                j = k + 1
            i = k
        else:
            out.append(c)
            i += 1
    return "".join(out)


CLASS_HEAD = re.compile(
    r"\b(class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(?:alignas\([^)]*\)\s*)?([A-Za-z_]\w*)"
    r"(?:\s+final)?\s*(?::[^;{]*)?\{")


def matching_brace(text, open_at):
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i
    return len(text) - 1


def member_statements(body):
    """Splits a class body into its top-level member declarations.

    Yields (text, kind): kind is "class" for a nested class or struct (handled on its
    own), otherwise "member". A member function defined in the body ends at its closing
    brace; everything else ends at a semicolon."""
    i, n = 0, len(body)
    start = 0
    paren = 0
    while i < n:
        c = body[i]
        if c == "(":
            paren += 1
        elif c == ")":
            paren -= 1
        elif c == ";" and paren == 0:
            yield body[start:i], "member"
            start = i + 1
        elif c == "{" and paren == 0:
            head = body[start:i]
            close = matching_brace(body, i)
            if re.search(r"\b(class|struct|union|enum)\b[^()]*$", head):
                yield head, "class"
                # A nested type: skip its body and an optional declarator after it.
                j = body.find(";", close)
                i = close if j < 0 else j
                start = i + 1
            elif "(" in head:
                yield head, "member"
                i = close
                # "= default;" style ends are already handled; a definition may be
                # followed by a stray semicolon.
                start = i + 1
            else:
                # A brace initialiser of a data member: skip to its semicolon.
                i = close
        elif c == ":" and paren == 0:
            # Access labels and "signals:" / "slots:".
            label = body[start:i].strip()
            if re.fullmatch(r"(public|protected|private|signals|Q_SIGNALS|"
                            r"(public|protected|private)?\s*(slots|Q_SLOTS))", label):
                start = i + 1
        i += 1


def is_function(decl, class_name):
    text = " ".join(decl.split())
    if not text or text.startswith(("using ", "typedef ", "friend class", "friend struct",
                                    "static_assert", "Q_")):
        return False
    if text.startswith("friend "):
        text = text[len("friend "):]
    # Drop template heads and the default member initialiser of a data member.
    text = re.sub(r"^template\s*<.*?>\s*", "", text)
    eq = text.find("=")
    paren = text.find("(")
    if paren < 0:
        return False
    if 0 <= eq < paren and not text[:paren].rstrip().endswith("operator"):
        # "std::function<void()> cb = ..." or "int x = f(1)" is data.
        if "operator" not in text[:eq]:
            return False
    before = text[:paren].rstrip()
    name_match = re.search(r"(operator\s*(?:\(\)|[^\s(]+)|~?[A-Za-z_]\w*)\s*$", before)
    if not name_match:
        return False
    name = name_match.group(1)
    if name in KEYWORD_BEFORE_PAREN:
        return False
    # A data member of function type through a template argument: "std::function<void(int)> f"
    # has its parenthesis inside angle brackets.
    if before.count("<") > before.count(">"):
        return False
    rest = before[:name_match.start()].strip()
    if not rest and name not in (class_name, "~" + class_name) and not name.startswith("operator"):
        # A call-like line without a return type, e.g. a macro; not a member function.
        return name in ("explicit",)
    return True


def classes_in(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip_comments_and_strings(f.read())
    for m in CLASS_HEAD.finditer(text):
        name = m.group(2)
        open_at = m.end() - 1
        close = matching_brace(text, open_at)
        body = text[open_at + 1:close]
        count = 0
        for decl, kind in member_statements(body):
            if kind == "member" and is_function(decl, name):
                count += 1
        yield name, count, path, text.count("\n", 0, m.start()) + 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=None, help="source folder (default: src/)")
    parser.add_argument("--top", type=int, default=0, help="show only the largest N")
    parser.add_argument("--limit", type=int, default=0,
                        help="exit status 1 when a class declares more than this")
    args = parser.parse_args()
    root = args.root or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    rows = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if name.endswith((".h", ".hpp", ".cpp")):
                path = os.path.join(folder, name)
                for cls, count, where, line in classes_in(path):
                    if count:
                        rows.append((count, cls, os.path.relpath(where, root), line))
    rows.sort(key=lambda r: (-r[0], r[1]))
    shown = rows[:args.top] if args.top else rows
    for count, cls, where, line in shown:
        print(f"{count:4d}  {cls:32s} {where}:{line}")
    if args.limit:
        over = [r for r in rows if r[0] > args.limit]
        if over:
            print(f"{len(over)} class(es) declare more than {args.limit} member functions",
                  file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
