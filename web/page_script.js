// window.tessaly: the document's public methods for page scripts. Each returns a promise of
// the method's result; an error rejects it with the error's description.

export function installPageScriptInterface(connection, target = window) {
  const call = (method) => (...args) => connection.call(method, args);
  target.tessaly = Object.freeze({
    view_form: call("view_form"),
    item: call("item"),
    ItemCount: call("ItemCount"),
  });
}
