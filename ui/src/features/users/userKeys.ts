// The texts that name one user whole: the service finds a user by its id or its e-mail address.

// No leading dot and no two dots in a row; a local part ending in a letter, digit, _, + or -;
// domain labels starting with a letter or digit; a final label of at least two letters.
const EMAIL = /^(?!\.)(?!.*\.\.)[A-Za-z0-9_'+\-.]*[A-Za-z0-9_+-]@([A-Za-z0-9][A-Za-z0-9-]*\.)+[A-Za-z]{2,}$/;
// The service's record ids.
const ID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export function isEmailAddress(text: string): boolean {
  return EMAIL.test(text);
}

/** Whether the text is a whole user id or e-mail address, which the service finds in one request. */
export function namesOneUser(text: string): boolean {
  return ID.test(text) || isEmailAddress(text);
}
