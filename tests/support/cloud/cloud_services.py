#!/usr/bin/env python3
"""Loopback substitute for the two cloud services the cloud storage component talks to:
Google's OAuth 2.0 service with the Drive v3 API, and Microsoft's identity platform (personal
accounts) with Graph v1.0. Built on tests/support/net/loopback_server.py: same start-up,
commands, request log and scripted answers (which take precedence over everything below).

Each service host has a path prefix of its own, so the log shows which host a request hit:
    /google-oauth      POST /token, POST /device/code
    /google-drive      /drive/v3/files[/<id>], /upload/drive/v3/files[/<id>]
    /microsoft-login   POST /consumers/oauth2/v2.0/token, POST /consumers/oauth2/v2.0/devicecode
    /microsoft-graph   GET /v1.0/me/drive/root:/<path>, PUT /v1.0/me/drive/root:/<path>:/content
    /download          pre-authenticated download addresses of Graph items
                       ("/download/<id>?tempauth=a+b%2Bc"; an Authorization header there is a leak)
    /google-verify/device, /microsoft-verify/devicelogin   the verification pages

Services are named "google" and "microsoft" in commands. Commands beside the base ones:
    {"command": "seed", ...}   every section optional:
        clients:    [{service, clientId, clientSecret}]     registrations; unknown clients get
                                                            invalid_client
        tokens:     [{service, clientId, accessToken?, refreshToken?, expiresIn?}]
                                                            -> "tokens": [{accessToken, refreshToken}]
        deviceFlow: {service: {pending, deny, slowDownAt, expireAfter, interval}}
                    for device codes issued from now on: the first `pending` polls answer
                    authorization_pending, poll `slowDownAt` answers slow_down, polls after
                    `expireAfter` answer expired_token, and then tokens come (or access_denied)
        settings:   {service: {expiresIn, rotateRefreshTokens, pageSize}}, and for microsoft
                    holdPuts: [path, ...]: a Graph upload to one of these decoded paths is
                    stored at once but answered only when a later seed takes its path out
        driveItems: [{id?, name, mimeType?, parents?, trashed?, modifiedTime? (ms), contentBase64?}]
                                                            -> "driveIds"
        graphItems: [{path, folder?, modifiedTime? (ms), contentBase64?}]  -> "graphIds"
    {"command": "revoke", "token": t}       an access or refresh token stops working
    {"command": "expire", "token": t}       an access token counts as expired from now
    {"command": "trash", "id": i}           a Drive item moves to the trash
    {"command": "state"}                    -> drive, graph, deviceCodes, leaks

Parsers are strict (cloud_parsers.py): a request outside the forms the clients send gets a 400
error document of the service it went to.
"""

import base64
import datetime
import json
import os
import secrets
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net"))

import loopback_server  # noqa: E402
from cloud_parsers import (  # noqa: E402
    FOLDER_MIME_TYPE, BadRequest, drive_item_matches, parse_drive_query, parse_form,
    parse_graph_path, parse_multipart_related, parse_path_segment, split_target)

# A method sent in lower case is logged and answered like any other, so a test sees what a
# client sent with it instead of the framework's 501.
loopback_server.LoopbackHandler.do_put = loopback_server.LoopbackHandler._handle

GOOGLE_OAUTH = "/google-oauth"
GOOGLE_DRIVE = "/google-drive"
MICROSOFT_LOGIN = "/microsoft-login"
MICROSOFT_GRAPH = "/microsoft-graph"
DOWNLOAD = "/download"
GOOGLE_VERIFY = "/google-verify/device"
MICROSOFT_VERIFY = "/microsoft-verify/devicelogin"

OAUTH_ENDPOINTS = {
    "google": {"/token": "token", "/device/code": "device"},
    "microsoft": {"/consumers/oauth2/v2.0/token": "token", "/consumers/oauth2/v2.0/devicecode": "device"},
}
DEVICE_GRANT = "urn:ietf:params:oauth:grant-type:device_code"
DOWNLOAD_QUERY = "tempauth=a+b%2Bc"
MICROSOFT_SCOPES = {"files.readwrite", "offline_access"}
DRIVE_FIELDS = {"id", "name", "mimeType", "modifiedTime", "size", "parents", "trashed"}

DEFAULT_FLOW = {"pending": 1, "deny": False, "slowDownAt": 0, "expireAfter": 0, "interval": 5}
DEFAULT_SETTINGS = {"expiresIn": 3600, "rotateRefreshTokens": False, "pageSize": 100}


def now_ms():
    return int(time.time() * 1000)


def rfc3339_ms(ms):
    moment = datetime.datetime.fromtimestamp(ms // 1000, datetime.timezone.utc)
    return moment.strftime("%Y-%m-%dT%H:%M:%S") + ".%03dZ" % (ms % 1000)


def iso_seconds(ms):
    return datetime.datetime.fromtimestamp(ms // 1000, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


def json_answer(status, value):
    return {"status": status, "headers": [["Content-Type", "application/json; charset=UTF-8"]],
            "body": json.dumps(value)}


def bytes_answer(status, data, content_type="application/octet-stream"):
    return {"status": status, "headers": [["Content-Type", content_type]],
            "bodyBase64": base64.b64encode(data).decode("ascii")}


def oauth_error(status, error, description):
    return json_answer(status, {"error": error, "error_description": description})


def drive_error(status, message):
    return json_answer(status, {"error": {"code": status, "message": message,
                                          "errors": [{"domain": "global", "reason": "invalid", "message": message}]}})


def graph_error(status, code, message):
    return json_answer(status, {"error": {"code": code, "message": message}})


def header(request, name):
    for field, value in request["headers"]:
        if field.lower() == name.lower():
            return value
    return None


class CloudServices(loopback_server.LoopbackServer):
    def __init__(self, idle_timeout):
        super().__init__(idle_timeout)
        self.reset_state()

    # -- state -------------------------------------------------------------------------
    def reset_state(self):
        self.clients = {}
        self.flows = {service: dict(DEFAULT_FLOW) for service in ("google", "microsoft")}
        self.settings = {service: dict(DEFAULT_SETTINGS) for service in ("google", "microsoft")}
        self.device_codes = {}
        self.access_tokens = {}
        self.refresh_tokens = {}
        self.drive_items = []
        self.graph_items = {}
        self.leaks = []
        self.serial = 0

    def next_serial(self):
        self.serial += 1
        return self.serial

    def base_url(self):
        return "http://127.0.0.1:%d" % self.server_address[1]

    def record(self, request):
        if request["target"].startswith(DOWNLOAD + "/") and header(request, "Authorization") is not None:
            with self.lock:
                self.leaks.append(request["target"])
        super().record(request)

    def issue_access_token(self, service, client_id, token=None, expires_in=None):
        token = token or "at-%s-%d-%s" % (service, self.next_serial(), secrets.token_hex(4))
        expires_in = self.settings[service]["expiresIn"] if expires_in is None else expires_in
        self.access_tokens[token] = {"service": service, "client": client_id,
                                     "expires": time.time() + expires_in, "revoked": False}
        return token, expires_in

    def issue_refresh_token(self, service, client_id, token=None):
        # Refresh tokens carry "+" and "/", as real ones can: a client must escape them.
        token = token or "1//rt-%s-%d+%s/x" % (service, self.next_serial(), secrets.token_hex(4))
        self.refresh_tokens[token] = {"service": service, "client": client_id, "valid": True}
        return token

    def authorised(self, request, service):
        value = header(request, "Authorization") or ""
        if not value.startswith("Bearer "):
            return False
        token = self.access_tokens.get(value[len("Bearer "):])
        return (token is not None and token["service"] == service and not token["revoked"]
                and token["expires"] > time.time())

    # -- commands ----------------------------------------------------------------------
    def handle_command(self, command):
        handlers = {"seed": self.seed, "revoke": self.revoke, "expire": self.expire, "trash": self.trash,
                    "state": self.state}
        handler = handlers.get(command.get("command"))
        if handler is None:
            return super().handle_command(command)
        with self.lock:
            return handler(command)

    def seed(self, command):
        result = {"ok": True, "tokens": [], "driveIds": [], "graphIds": []}
        for client in command.get("clients", []):
            self.clients[(client["service"], client["clientId"])] = client.get("clientSecret")
        for service, flow in command.get("deviceFlow", {}).items():
            self.flows[service].update(flow)
        for service, settings in command.get("settings", {}).items():
            self.settings[service].update(settings)
        for token in command.get("tokens", []):
            access, _ = self.issue_access_token(token["service"], token["clientId"], token.get("accessToken"),
                                                token.get("expiresIn"))
            refresh = self.issue_refresh_token(token["service"], token["clientId"], token.get("refreshToken"))
            result["tokens"].append({"accessToken": access, "refreshToken": refresh})
        for item in command.get("driveItems", []):
            result["driveIds"].append(self.add_drive_item(
                item["name"], item.get("mimeType", "application/octet-stream"), item.get("parents", ["root"]),
                base64.b64decode(item.get("contentBase64", "")), item.get("id"), item.get("trashed", False),
                item.get("modifiedTime")))
        for item in command.get("graphItems", []):
            path = tuple(piece for piece in item["path"].split("/") if piece)
            result["graphIds"].append(self.put_graph_item(path, base64.b64decode(item.get("contentBase64", "")),
                                                          item.get("folder", False), item.get("modifiedTime"))["id"])
        return result

    def revoke(self, command):
        for table in (self.access_tokens, self.refresh_tokens):
            if command["token"] in table:
                table[command["token"]]["revoked"] = True
                table[command["token"]]["valid"] = False
        return {"ok": True}

    def expire(self, command):
        if command["token"] in self.access_tokens:
            self.access_tokens[command["token"]]["expires"] = 0
        return {"ok": True}

    def trash(self, command):
        item = self.drive_item(command["id"])
        if item is None:
            return {"ok": False, "error": "no such item"}
        item["trashed"] = True
        return {"ok": True}

    def state(self, command):
        drive = [dict((k, v) for k, v in item.items() if k != "content") for item in self.drive_items]
        for entry, item in zip(drive, self.drive_items):
            entry["contentBase64"] = base64.b64encode(item["content"]).decode("ascii")
        graph = [{"path": "/".join(path), "id": item["id"], "folder": item["folder"], "modifiedTime": item["modified"],
                  "contentBase64": base64.b64encode(item["content"]).decode("ascii")}
                 for path, item in self.graph_items.items()]
        codes = [{"deviceCode": code, "userCode": entry["userCode"], "service": entry["service"],
                  "polls": entry["polls"], "redeemed": entry["redeemed"]} for code, entry in self.device_codes.items()]
        return {"ok": True, "drive": drive, "graph": graph, "deviceCodes": codes, "leaks": list(self.leaks)}

    # -- requests ----------------------------------------------------------------------
    def answer_unscripted(self, request, body):
        path = request["target"].partition("?")[0]
        routes = [
            (GOOGLE_OAUTH + "/", lambda *a: self.oauth("google", *a), lambda problem: oauth_error(400, "invalid_request", problem)),
            (MICROSOFT_LOGIN + "/", lambda *a: self.oauth("microsoft", *a), lambda problem: oauth_error(400, "invalid_request", problem)),
            (GOOGLE_DRIVE + "/", self.drive, lambda problem: drive_error(400, problem)),
            (MICROSOFT_GRAPH + "/", self.graph, lambda problem: graph_error(400, "invalidRequest", problem)),
            (DOWNLOAD + "/", self.download, lambda problem: graph_error(400, "invalidRequest", problem)),
        ]
        if path in (GOOGLE_VERIFY, MICROSOFT_VERIFY) and request["method"] == "GET":
            return bytes_answer(200, b"Enter the code shown by the application.", "text/plain; charset=UTF-8")
        for prefix, route, bad_request in routes:
            if path.startswith(prefix):
                try:
                    with self.lock:
                        return route(request, path[len(prefix) - 1:], body)
                except BadRequest as problem:
                    return bad_request(str(problem))
        return {"status": 404, "body": "no such service"}

    # -- OAuth -------------------------------------------------------------------------
    def oauth(self, service, request, path, body):
        endpoint = OAUTH_ENDPOINTS[service].get(path)
        if endpoint is None:
            return oauth_error(404, "invalid_request", "no such endpoint")
        if request["method"] != "POST":
            return oauth_error(405, "invalid_request", "POST only")
        form = parse_form(header(request, "Content-Type") or "", body)
        return self.token(service, form) if endpoint == "token" else self.device_code(service, form)

    def client_known(self, service, form, with_secret):
        key = (service, form.get("client_id"))
        if key not in self.clients:
            return False
        # Google's clients send their secret with every grant; Microsoft's public clients
        # may leave it out, but a wrong one is still refused.
        if not with_secret or (service == "microsoft" and "client_secret" not in form):
            return True
        return self.clients[key] is None or form.get("client_secret") == self.clients[key]

    def microsoft_scope_ok(self, form):
        return set(form.get("scope", "").lower().split()) == MICROSOFT_SCOPES

    def device_code(self, service, form):
        if not self.client_known(service, form, with_secret=False):
            return oauth_error(401, "invalid_client", "The OAuth client was not found.")
        scope_ok = self.microsoft_scope_ok(form) if service == "microsoft" else form.get("scope", "").endswith("/auth/drive.file")
        if not scope_ok:
            return oauth_error(400, "invalid_scope", "The provided value for scope is not valid.")
        serial = self.next_serial()
        code = "dc-%s-%d-%s" % (service, serial, secrets.token_hex(4))
        flow = dict(self.flows[service])
        self.device_codes[code] = {"service": service, "client": form["client_id"], "flow": flow, "polls": 0,
                                   "redeemed": False, "userCode": "CODE-%04d" % serial}
        answer = {"device_code": code, "user_code": self.device_codes[code]["userCode"],
                  "expires_in": 1800, "interval": flow["interval"]}
        if service == "google":
            answer["verification_url"] = self.base_url() + GOOGLE_VERIFY
        else:
            answer["verification_uri"] = self.base_url() + MICROSOFT_VERIFY
            answer["message"] = "Enter the code to sign in."
        return json_answer(200, answer)

    def token(self, service, form):
        if not self.client_known(service, form, with_secret=True):
            return oauth_error(401, "invalid_client", "The OAuth client was not found.")
        grant = form.get("grant_type")
        if grant == "refresh_token":
            return self.refresh_grant(service, form)
        if grant == DEVICE_GRANT:
            return self.device_grant(service, form)
        return oauth_error(400, "unsupported_grant_type", "Invalid grant_type: %s" % grant)

    def token_answer(self, access, refresh, expires_in):
        answer = {"access_token": access, "expires_in": expires_in, "token_type": "Bearer"}
        if refresh is not None:
            answer["refresh_token"] = refresh
        return json_answer(200, answer)

    def refresh_grant(self, service, form):
        if service == "microsoft" and not self.microsoft_scope_ok(form):
            return oauth_error(400, "invalid_scope", "The provided value for scope is not valid.")
        old = form.get("refresh_token", "")
        record = self.refresh_tokens.get(old)
        if record is None or not record["valid"] or record["service"] != service or record["client"] != form["client_id"]:
            return oauth_error(400, "invalid_grant", "Token has been expired or revoked.")
        access, expires_in = self.issue_access_token(service, form["client_id"])
        if not self.settings[service]["rotateRefreshTokens"]:
            return self.token_answer(access, None, expires_in)
        record["valid"] = False
        return self.token_answer(access, self.issue_refresh_token(service, form["client_id"]), expires_in)

    def device_grant(self, service, form):
        entry = self.device_codes.get(form.get("device_code", ""))
        if entry is None or entry["service"] != service or entry["client"] != form["client_id"] or entry["redeemed"]:
            return oauth_error(400, "invalid_grant", "Bad device code.")
        entry["polls"] += 1
        flow, polls = entry["flow"], entry["polls"]
        pending_status = 428 if service == "google" else 400
        refused_status = 403 if service == "google" else 400
        if flow["expireAfter"] and polls > flow["expireAfter"]:
            return oauth_error(400, "expired_token", "The device code has expired.")
        if flow["slowDownAt"] and polls == flow["slowDownAt"]:
            return oauth_error(refused_status, "slow_down", "Polling too fast.")
        if polls <= flow["pending"]:
            return oauth_error(pending_status, "authorization_pending", "The user has not yet approved.")
        if flow["deny"]:
            return oauth_error(refused_status, "access_denied", "The user refused access.")
        entry["redeemed"] = True
        access, expires_in = self.issue_access_token(service, form["client_id"])
        return self.token_answer(access, self.issue_refresh_token(service, form["client_id"]), expires_in)

    # -- Drive -------------------------------------------------------------------------
    def add_drive_item(self, name, mime_type, parents, content, item_id=None, trashed=False, modified=None):
        item = {"id": item_id or "item-%d" % self.next_serial(), "name": name, "mimeType": mime_type,
                "parents": list(parents), "trashed": trashed,
                "modifiedTime": now_ms() if modified is None else modified, "content": content}
        self.drive_items.append(item)
        return item["id"]

    def drive_item(self, item_id):
        for item in self.drive_items:
            if item["id"] == item_id:
                return item
        return None

    def drive_resource(self, item, fields=None):
        """The item as Drive answers: the selected fields of a listing, or its default ones."""
        resource = {}
        if fields is None:
            resource["kind"] = "drive#file"
            fields = ("id", "name", "mimeType")
        for field in fields:
            if field == "modifiedTime":
                resource[field] = rfc3339_ms(item["modifiedTime"])
            elif field == "size":
                if item["mimeType"] != FOLDER_MIME_TYPE:
                    resource[field] = str(len(item["content"]))
            else:
                resource[field] = item[field]
        return resource

    def parent_exists(self, parent):
        item = self.drive_item(parent)
        return parent == "root" or (item is not None and item["mimeType"] == FOLDER_MIME_TYPE and not item["trashed"])

    def drive(self, request, path, body):
        if not self.authorised(request, "google"):
            return json_answer(401, {"error": {"code": 401, "message": "Request had invalid authentication credentials.",
                                               "status": "UNAUTHENTICATED"}})
        _, query = split_target(request["target"])
        method = request["method"]
        files, upload = "/drive/v3/files", "/upload/drive/v3/files"
        if path == files and method == "GET":
            return self.drive_list(query)
        if path == files and method == "POST":
            return self.drive_create_folder(header(request, "Content-Type") or "", body)
        if path == upload and method == "POST":
            if query != {"uploadType": "multipart"}:
                raise BadRequest("uploadType must be multipart")
            return self.drive_create_file(header(request, "Content-Type") or "", body)
        if path.startswith(upload + "/") and method == "PATCH":
            if query != {"uploadType": "media"}:
                raise BadRequest("uploadType must be media")
            item = self.drive_item(parse_path_segment(path[len(upload) + 1:]))
            if item is None or item["mimeType"] == FOLDER_MIME_TYPE:
                return drive_error(404, "File not found.")
            item["content"], item["modifiedTime"] = body, now_ms()
            return json_answer(200, self.drive_resource(item))
        if path.startswith(files + "/") and method in ("GET", "DELETE"):
            item = self.drive_item(parse_path_segment(path[len(files) + 1:]))
            if item is None:
                return drive_error(404, "File not found.")
            if method == "DELETE":
                self.drive_delete(item["id"])
                return {"status": 204}
            if query != {"alt": "media"}:
                return json_answer(200, self.drive_resource(item))
            if item["mimeType"] == FOLDER_MIME_TYPE:
                return drive_error(403, "Only files with binary content can be downloaded.")
            return bytes_answer(200, item["content"])
        return drive_error(404, "no such endpoint")

    def drive_list(self, query):
        if set(query) != {"q", "fields"}:
            raise BadRequest("a listing takes q and fields")
        selector = query["fields"]
        if not (selector.startswith("files(") and selector.endswith(")")):
            raise BadRequest("unknown fields selector")
        fields = selector[len("files("):-1].split(",")
        if not fields or not set(fields) <= DRIVE_FIELDS:
            raise BadRequest("unknown field")
        clauses = parse_drive_query(query["q"])
        for field, _, value in clauses:
            if field == "parents" and value != "root" and self.drive_item(value) is None:
                return drive_error(404, "File not found: %s." % value)
        matches = [item for item in self.drive_items if drive_item_matches(item, clauses)]
        page = self.settings["google"]["pageSize"]
        answer = {"files": [self.drive_resource(item, fields) for item in matches[:page]]}
        if len(matches) > page:
            answer["nextPageToken"] = "page-2"
        return json_answer(200, answer)

    def drive_metadata(self, text):
        try:
            metadata = json.loads(text)
        except ValueError:
            raise BadRequest("metadata is not JSON")
        if not isinstance(metadata, dict) or not isinstance(metadata.get("name"), str):
            raise BadRequest("metadata needs a name")
        parents = metadata.get("parents", ["root"])
        if not isinstance(parents, list) or len(parents) != 1 or not isinstance(parents[0], str):
            raise BadRequest("one parent at most")
        return metadata, parents

    def drive_create_folder(self, content_type, body):
        if content_type.split(";")[0].strip().lower() != "application/json":
            raise BadRequest("folder metadata must be JSON")
        metadata, parents = self.drive_metadata(body.decode("utf-8", "replace"))
        if metadata.get("mimeType") != FOLDER_MIME_TYPE:
            raise BadRequest("only folders are created without content")
        if not self.parent_exists(parents[0]):
            return drive_error(404, "File not found: %s." % parents[0])
        item = self.drive_item(self.add_drive_item(metadata["name"], FOLDER_MIME_TYPE, parents, b""))
        return json_answer(200, self.drive_resource(item))

    def drive_create_file(self, content_type, body):
        metadata_text, data_type, data = parse_multipart_related(content_type, body)
        metadata, parents = self.drive_metadata(metadata_text)
        if not self.parent_exists(parents[0]):
            return drive_error(404, "File not found: %s." % parents[0])
        item = self.drive_item(self.add_drive_item(metadata["name"], metadata.get("mimeType", data_type), parents, data))
        return json_answer(200, self.drive_resource(item))

    def drive_delete(self, item_id):
        children = [item["id"] for item in self.drive_items if item_id in item["parents"]]
        self.drive_items = [item for item in self.drive_items if item["id"] != item_id]
        for child in children:
            self.drive_delete(child)

    # -- Graph -------------------------------------------------------------------------
    def put_graph_item(self, path, content, folder=False, modified=None):
        """Stores an item and the folders above it, as a Graph upload does; None when a
        file stands where one of those folders must be."""
        parents = [path[:depth] for depth in range(1, len(path))]
        if any(not self.graph_items[parent]["folder"] for parent in parents if parent in self.graph_items):
            return None
        for parent in parents:
            if parent not in self.graph_items:
                self.graph_items[parent] = {"id": "g-%d" % self.next_serial(), "folder": True, "content": b"",
                                            "modified": now_ms()}
        item = self.graph_items.get(path)
        if item is None:
            item = self.graph_items[path] = {"id": "g-%d" % self.next_serial(), "folder": folder, "content": b""}
        item["content"], item["modified"] = content, now_ms() if modified is None else modified
        return item

    def graph_resource(self, path, item):
        resource = {"id": item["id"], "name": path[-1], "lastModifiedDateTime": iso_seconds(item["modified"])}
        if item["folder"]:
            resource["size"] = 0
            resource["folder"] = {"childCount": sum(1 for other in self.graph_items if other[:-1] == path)}
        else:
            resource["size"] = len(item["content"])
            resource["file"] = {"mimeType": "application/octet-stream"}
            resource["@microsoft.graph.downloadUrl"] = "%s%s/%s?%s" % (self.base_url(), DOWNLOAD, item["id"], DOWNLOAD_QUERY)
        return resource

    def graph(self, request, path, body):
        if not self.authorised(request, "microsoft"):
            return graph_error(401, "InvalidAuthenticationToken", "Access token is empty or invalid.")
        if "?" in request["target"]:
            raise BadRequest("no query expected")
        prefix = "/v1.0/me/drive/root:/"
        if not path.startswith(prefix):
            return graph_error(404, "itemNotFound", "The resource could not be found.")
        encoded = path[len(prefix):]
        if request["method"] == "PUT":
            if not encoded.endswith(":/content"):
                raise BadRequest("content goes to <path>:/content")
            if (header(request, "Content-Type") or "").lower() != "application/octet-stream":
                raise BadRequest("content must be application/octet-stream")
            pieces = parse_graph_path(encoded[:-len(":/content")])
            existing = self.graph_items.get(pieces)
            if existing is not None and existing["folder"]:
                return graph_error(409, "nameAlreadyExists", "A folder stands at this path.")
            item = self.put_graph_item(pieces, body)
            if item is None:
                return graph_error(409, "nameAlreadyExists", "A file stands where a folder must be.")
            answer = json_answer(200 if existing is not None else 201, self.graph_resource(pieces, item))
            if "/".join(pieces) in self.settings["microsoft"].get("holdPuts", []):
                answer["holdPath"] = "/".join(pieces)
            return answer
        if request["method"] == "GET":
            pieces = parse_graph_path(encoded[:-1] if encoded.endswith(":") else encoded)
            item = self.graph_items.get(pieces)
            if item is None:
                return graph_error(404, "itemNotFound", "The resource could not be found.")
            return json_answer(200, self.graph_resource(pieces, item))
        return graph_error(405, "invalidRequest", "method not allowed")

    def download(self, request, path, body):
        item_id, _, query = request["target"][len(DOWNLOAD) + 1:].partition("?")
        if request["method"] != "GET" or query != DOWNLOAD_QUERY:
            return graph_error(401, "unauthenticated", "The download address is not valid.")
        for item in self.graph_items.values():
            if item["id"] == item_id and not item["folder"]:
                return bytes_answer(200, item["content"])
        return graph_error(404, "itemNotFound", "The resource could not be found.")

    def send_answer(self, handler, answer):
        # A held upload waits (30 s at most) until its path is no longer held.
        held = answer.get("holdPath")
        deadline = time.monotonic() + 30
        while held is not None and time.monotonic() < deadline:
            with self.lock:
                if held not in self.settings["microsoft"].get("holdPuts", []):
                    break
            if self.stopping.wait(0.02):
                break
        super().send_answer(handler, answer)


if __name__ == "__main__":
    loopback_server.main(CloudServices)
