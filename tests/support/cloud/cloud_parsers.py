"""Strict readers of what the cloud clients send: forms, query strings, the Drive search
expression, multipart/related uploads and Graph item paths.

Each reader raises BadRequest for anything outside the forms the clients use, so a client
that sends something else meets a 400 error instead of a lenient guess.
"""

import re


class BadRequest(Exception):
    pass


FOLDER_MIME_TYPE = "application/vnd.google-apps.folder"

_HEX = "0123456789abcdefABCDEF"


def percent_decode(text, plus_is_space):
    """Decodes %XX escapes (and "+" in forms) into UTF-8 text; unescaped blanks, control or
    non-ASCII characters, a broken escape or invalid UTF-8 are refused."""
    if any(ord(c) <= 32 or ord(c) >= 127 for c in text):
        raise BadRequest("unescaped blank, control or non-ASCII character")
    data = bytearray()
    raw = text.encode("ascii")
    i = 0
    while i < len(raw):
        c = raw[i]
        if c == ord("%"):
            pair = raw[i + 1:i + 3].decode("ascii", "replace")
            if len(pair) != 2 or pair[0] not in _HEX or pair[1] not in _HEX:
                raise BadRequest("broken percent escape")
            data.append(int(pair, 16))
            i += 3
            continue
        data.append(ord(" ") if plus_is_space and c == ord("+") else c)
        i += 1
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        raise BadRequest("escape is not UTF-8")


def parse_pairs(text):
    """"a=1&b=2" as a dict; every piece must be name=value and no name may repeat."""
    pairs = {}
    if text == "":
        return pairs
    for piece in text.split("&"):
        if "=" not in piece:
            raise BadRequest("field without '='")
        name, value = piece.split("=", 1)
        name = percent_decode(name, True)
        if name == "" or name in pairs:
            raise BadRequest("empty or repeated field %r" % name)
        pairs[name] = percent_decode(value, True)
    return pairs


def parse_form(content_type, body):
    """An application/x-www-form-urlencoded body."""
    if content_type.split(";")[0].strip().lower() != "application/x-www-form-urlencoded":
        raise BadRequest("not a form")
    try:
        text = body.decode("ascii")
    except UnicodeDecodeError:
        raise BadRequest("form holds unescaped bytes")
    return parse_pairs(text)


def split_target(target):
    """A request target as (path, query pairs)."""
    path, _, query = target.partition("?")
    return path, parse_pairs(query)


# -- Drive search expressions ------------------------------------------------------------

_TOKEN = re.compile(r"\s*(?:('(?:[^'\\]|\\.)*')|(!=|=)|([A-Za-z]+))")


def _tokens(expression):
    tokens = []
    position = 0
    while position < len(expression):
        if expression[position:].strip() == "":
            break
        match = _TOKEN.match(expression, position)
        if match is None:
            raise BadRequest("unexpected text at %d" % position)
        literal, operator, word = match.groups()
        if literal is not None:
            tokens.append(("literal", _unquote(literal)))
        elif operator is not None:
            tokens.append(("operator", operator))
        else:
            tokens.append(("word", word))
        position = match.end()
    return tokens


def _unquote(literal):
    text = literal[1:-1]
    out = []
    i = 0
    while i < len(text):
        if text[i] == "\\":
            if i + 1 >= len(text) or text[i + 1] not in "\\'":
                raise BadRequest("unknown escape in a literal")
            out.append(text[i + 1])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def parse_drive_query(expression):
    """The clauses the Drive client sends, joined by "and", as a list of
    (field, operator, value): ("parents", "in", id), ("name", "=", text),
    ("mimeType", "=" or "!=", text), ("trashed", "=", False)."""
    tokens = _tokens(expression)
    clauses = []
    i = 0
    while True:
        rest = tokens[i:i + 3]
        if len(rest) == 3 and rest[0][0] == "literal" and rest[1] == ("word", "in") and rest[2] == ("word", "parents"):
            clauses.append(("parents", "in", rest[0][1]))
        elif len(rest) == 3 and rest[0] == ("word", "name") and rest[1] == ("operator", "=") and rest[2][0] == "literal":
            clauses.append(("name", "=", rest[2][1]))
        elif len(rest) == 3 and rest[0] == ("word", "mimeType") and rest[1][0] == "operator" and rest[2][0] == "literal":
            clauses.append(("mimeType", rest[1][1], rest[2][1]))
        elif len(rest) == 3 and rest[0] == ("word", "trashed") and rest[1] == ("operator", "=") and rest[2] == ("word", "false"):
            clauses.append(("trashed", "=", False))
        else:
            raise BadRequest("unknown clause")
        i += 3
        if i == len(tokens):
            return clauses
        if tokens[i] != ("word", "and") or i + 1 == len(tokens):
            raise BadRequest("clauses must be joined by 'and'")
        i += 1


def drive_item_matches(item, clauses):
    for field, operator, value in clauses:
        if field == "parents" and value not in item["parents"]:
            return False
        if field == "name" and item["name"] != value:
            return False
        if field == "mimeType" and (item["mimeType"] == value) != (operator == "="):
            return False
        if field == "trashed" and item["trashed"] != value:
            return False
    return True


# -- multipart/related -------------------------------------------------------------------

def parse_multipart_related(content_type, body):
    """The seven pieces of a Drive multipart upload:
        "--B" CRLF, "Content-Type: application/json; charset=UTF-8" CRLF CRLF, metadata,
        CRLF "--B" CRLF, "Content-Type: <type>" CRLF CRLF, data, CRLF "--B--" CRLF
    as (metadata text, data content type, data bytes). The data may hold any bytes but the
    delimiter itself, which would start an eighth piece."""
    kind, _, parameters = content_type.partition(";")
    parameters = parameters.strip()
    if kind.strip().lower() != "multipart/related" or not parameters.startswith("boundary="):
        raise BadRequest("not multipart/related with a boundary")
    boundary = parameters[len("boundary="):].encode("ascii", "replace")
    if boundary == b"" or b";" in boundary or b" " in boundary:
        raise BadRequest("bad boundary")

    opening = b"--" + boundary + b"\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n"
    middle = b"\r\n--" + boundary + b"\r\nContent-Type: "
    closing = b"\r\n--" + boundary + b"--\r\n"
    if not body.startswith(opening) or not body.endswith(closing) or len(body) < len(opening) + len(closing):
        raise BadRequest("multipart body does not open or close as it must")

    inner = body[len(opening):len(body) - len(closing)]
    split = inner.find(middle)
    if split < 0:
        raise BadRequest("multipart body has no data piece")
    metadata = inner[:split]
    rest = inner[split + len(middle):]
    header_end = rest.find(b"\r\n\r\n")
    if header_end <= 0 or b"\r\n" in rest[:header_end]:
        raise BadRequest("data piece header")
    data_type = rest[:header_end].decode("ascii", "replace")
    data = rest[header_end + 4:]
    if b"\r\n--" + boundary in metadata or b"\r\n--" + boundary in data:
        raise BadRequest("more than two parts")
    try:
        return metadata.decode("utf-8"), data_type, data
    except UnicodeDecodeError:
        raise BadRequest("metadata is not UTF-8")


# -- Graph paths -------------------------------------------------------------------------

def parse_path_segment(raw):
    """One escaped path segment (a Drive id, a Graph name); blank ones, "." and "..", and
    escapes that decode to a separator are refused."""
    piece = percent_decode(raw, False)
    if piece.strip() == "" or piece in (".", "..") or "/" in piece or "\\" in piece:
        raise BadRequest("bad path segment")
    return piece


def parse_graph_path(encoded):
    """An encoded drive path ("a/b%20c.bin") as its decoded pieces."""
    if encoded == "":
        raise BadRequest("empty path")
    return tuple(parse_path_segment(raw) for raw in encoded.split("/"))
