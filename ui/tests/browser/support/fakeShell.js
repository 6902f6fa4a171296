// A stand-in for the host's page bridge, injected before the page's own script. It answers
// procedures from fixtures, keeps a small account registry that behaves like the host's, and
// records every command, event and procedure request in window.__FAKE_SHELL__.
//
// Configure it by defining window.__FAKE_SHELL_CONFIG__ before this script runs:
//   accounts:   [{id, name, account_id, token, domain, token_kind?, permissions?}]
//   activeId:   record id of the active account, or null
//   answers:    { "<procedure key>": answer | [answer, ...] } where an answer is
//               {data: value, unread?: n} | {error: {code, message}} | {silent: true} (never
//               answered); unread, as the host's frame carries it, counts records left out;
//               a list is used in order, its last entry repeating. Answers take priority over
//               the built-in account registry.
//   tables:     { "<list procedure key>": [row, ...] } answered page by page like the host:
//               page_number (from 1 to 100) and page_size, else limit, pick the slice, and a
//               cursor the rows after the row with that id; checked after answers, so an answer
//               for the same key wins. A row {id, unreadable: true} stands for a record the host
//               could not read: it is left out of its page and counted as unread
//   refuse:     ["<command>", ...] host commands refused like the host's permission check
//   crashReporter: true to define the crash-report script's global object
(() => {
  const config = window.__FAKE_SHELL_CONFIG__ || {};
  const log = { commands: [], events: [], requests: [], captured: [] };
  const listeners = new Map();
  const answerQueues = new Map(
    Object.entries(config.answers || {}).map(([key, value]) => [key, Array.isArray(value) ? [...value] : [value]]),
  );
  const registry = {
    accounts: (config.accounts || []).map((account) => ({ ...account })),
    activeId: config.activeId ?? null,
  };
  const tables = new Map(Object.entries(config.tables || {}));
  let nextRecord = 1;

  // As the host reads a page of the service's: the records it could not read left out, counted.
  function pageAnswer(slice) {
    const data = slice.filter((row) => !row.unreadable);
    const unread = slice.length - data.length;
    return unread ? { data, unread } : { data };
  }

  // As the service: page numbers up to 100, then the rows after the cursor's row.
  function tableAnswer(rows, input) {
    const size = input?.page_size || input?.limit || rows.length;
    if (input?.cursor != null) {
      const after = rows.findIndex((row) => row.id === input.cursor);
      return pageAnswer(after < 0 ? [] : rows.slice(after + 1, after + 1 + size));
    }
    const number = input?.page_number || 1;
    if (number > 100) {
      const detail = `page number must be a number between 1 and 100 (got ${number}, please use cursor-based pagination instead)`;
      return { error: { code: 400, message: `Failed to fetch the list: ${detail}` } };
    }
    return pageAnswer(rows.slice((number - 1) * size, number * size));
  }

  const clone = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));
  const publicRecord = (account) => ({ permissions: [], token_kind: null, is_active: account.id === registry.activeId, ...account });
  const notFound = (id) => ({ error: { code: 404, message: `Account with id '${id}' not found` } });

  function settingsAnswer(path, input) {
    switch (path) {
      case "settings.get_accounts":
        return { data: [...registry.accounts].sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0)).map(publicRecord) };
      case "settings.get_active_account": {
        const active = registry.accounts.find((account) => account.id === registry.activeId);
        return { data: active ? publicRecord(active) : null };
      }
      case "settings.add_account": {
        const id = `00000000-0000-4000-8000-${String(nextRecord++).padStart(12, "0")}`;
        registry.accounts.push({ id, name: input.name, account_id: input.account_id, token: input.token, domain: input.domain, permissions: [] });
        if (!registry.accounts.some((account) => account.id === registry.activeId)) registry.activeId = id;
        return { data: { success: true, message: "Account added successfully" } };
      }
      case "settings.remove_account": {
        if (!input || typeof input.account_id !== "string") return { error: { code: 400, message: "account_id is required" } };
        const index = registry.accounts.findIndex((account) => account.id === input.account_id);
        if (index < 0) return notFound(input.account_id);
        registry.accounts.splice(index, 1);
        if (registry.activeId === input.account_id) registry.activeId = registry.accounts[0]?.id ?? null;
        return { data: { success: true, message: "Account removed successfully" } };
      }
      case "settings.switch_account": {
        if (!input || typeof input.account_id !== "string") return { error: { code: 400, message: "account_id is required" } };
        if (!registry.accounts.some((account) => account.id === input.account_id)) return notFound(input.account_id);
        registry.activeId = input.account_id;
        return { data: { success: true, message: "Account switched successfully" } };
      }
      case "settings.get_store_notice":
        return { data: null };
      default:
        return { error: { code: 404, message: "the requested operation is not supported by this server" } };
    }
  }

  function answerFor(path, input) {
    const queue = answerQueues.get(path);
    if (queue && queue.length) return queue.length > 1 ? queue.shift() : queue[0];
    if (tables.has(path)) return tableAnswer(tables.get(path), input);
    return settingsAnswer(path, input);
  }

  // Listeners get {event, id, payload}, as from the host's own bridge.
  let nextEventId = 1;
  function deliver(event, payload) {
    for (const handler of listeners.get(event) || []) handler({ event, id: nextEventId++, payload: clone(payload) });
  }

  // As the host: the answer settles the request's own emit. Request id -> that emit's resolve.
  const unanswered = new Map();
  function reply(id, result) {
    const settle = unanswered.get(id);
    if (!settle) return;
    unanswered.delete(id);
    settle({ jsonrpc: "2.0", id, result: clone(result) });
  }

  function answerRequest(request) {
    log.requests.push(clone(request));
    const answer = answerFor(request.params.path, request.params.input);
    const replied = new Promise((resolve) => unanswered.set(request.id, resolve));
    if (answer.silent) return replied;
    const result = answer.error
      ? { type: "error", data: { code: answer.error.code, message: answer.error.message, data: null } }
      : { type: "response", data: answer.data ?? null, ...(answer.unread ? { unread: answer.unread } : {}) };
    setTimeout(() => reply(request.id, result), answer.delayMs || 0);
    return replied;
  }

  window.__FAKE_SHELL__ = {
    log,
    registry,
    /** Emit an event to the page as the host would on its own. */
    deliver,
    /** Answer a request left unanswered ({silent: true}) by its id, with {type, data}. */
    reply,
    /** Change fixtures while the page runs. */
    setAnswer(path, answer) {
      answerQueues.set(path, Array.isArray(answer) ? [...answer] : [answer]);
    },
    /** Replace the rows a list procedure answers from (none answers from fixtures again). */
    setTable(path, rows) {
      answerQueues.delete(path);
      tables.set(path, rows);
    },
  };

  window.__SHELL__ = {
    invoke(command, args) {
      log.commands.push({ command, args: clone(args) });
      if ((config.refuse || []).includes(command)) {
        return Promise.reject(`Command ${command} not allowed by ACL`);
      }
      return Promise.resolve(null);
    },
    emit(event, payload) {
      log.events.push({ event, payload: clone(payload) });
      if (event === "plugin:rspc:transport") return answerRequest(clone(payload));
      return Promise.resolve(null);
    },
    listen(event, handler) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(handler);
      return Promise.resolve(() => listeners.get(event).delete(handler));
    },
    metadata: { currentWindow: { label: "main" } },
  };

  if (config.crashReporter) {
    window.__CRASH_REPORTER__ = {
      captureException(value) {
        log.captured.push(clone(value));
      },
    };
  }
})();
