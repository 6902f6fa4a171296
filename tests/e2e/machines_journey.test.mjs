import assert from "node:assert/strict";
import { test } from "node:test";

import {
  byLabel,
  byText,
  option,
  containingText,
  dialog,
  launchWithAccount,
  menuItem,
  missingPrerequisite,
} from "./harness.mjs";

const skip = missingPrerequisite({ fakeService: true }) ?? false;

test("a machine is activated, read, edited, reset and deactivated through its screen", { skip }, async (t) => {
  const app = await launchWithAccount("machines");
  t.after(() => app.close());
  const { session, fake } = app;

  await session.waitFor(byText("All Machines"));
  const machine = async (id) => (await fake.records("machines")).find((record) => record.id === id);
  const cell = (row, text) => `${containingText(row, "tr")}${byText(text, "td")}`;

  // The seeded license holds two of its three machines: one more fits.
  await session.click(byText("Add Machine", "button"));
  const create = dialog("Add New Machine");
  await session.click(`${create}${byLabel("License *")}`);
  await session.click(option("Studio seat"));
  await session.type(`${create}${byLabel("Fingerprint *")}`, "fp-journey-01");
  await session.type(`${create}${byLabel("Name")}`, "Journey Box");
  await session.type(`${create}${byLabel("Platform")}`, "linux");
  await session.type(`${create}${byLabel("Hostname")}`, "journey-host");
  await session.type(`${create}${byLabel("IP Address")}`, "10.0.0.7");
  await session.type(`${create}${byLabel("CPU Cores")}`, "8");
  await session.type(`${create}${byLabel("Metadata")}`, '{"site": "lab"}');
  await session.click(`${create}${byText("Create Machine", "button")}`);
  await session.waitFor(byText('Machine "Journey Box" created successfully!'));
  await session.waitFor(cell("Journey Box", "8"));
  await session.waitFor(cell("Journey Box", "linux"));
  await session.waitFor(`${containingText("Journey Box", "tr")}${byText("Not Started")}`);
  const created = (await fake.records("machines")).find((record) => record.attributes.fingerprint === "fp-journey-01");
  assert.ok(created, "the service holds the new machine");
  assert.equal(created.relationships.license.data.id, "lic-studio");
  assert.deepEqual(
    {
      name: created.attributes.name,
      platform: created.attributes.platform,
      hostname: created.attributes.hostname,
      ip: created.attributes.ip,
      cores: created.attributes.cores,
      metadata: created.attributes.metadata,
    },
    { name: "Journey Box", platform: "linux", hostname: "journey-host", ip: "10.0.0.7", cores: 8, metadata: { site: "lab" } },
  );

  await session.chooseFromRowMenu("Journey Box", "View Details");
  const details = dialog("Machine Details");
  await session.waitFor(`${details}${byText(created.id)}`);
  await session.waitFor(`${details}${byText("fp-journey-01")}`);
  await session.waitFor(`${details}${byText("journey-host")}`);
  await session.waitFor(`${details}${byText("10.0.0.7")}`);
  await session.waitFor(`${details}${containingText('"site": "lab"')}`);
  await session.click(`${details}//button[normalize-space()='Close']`);
  await session.waitFor(details, false);

  await session.chooseFromRowMenu("Journey Box", "Edit Machine");
  const edit = dialog("Edit Machine");
  await session.waitForValue(`${edit}${byLabel("Name")}`, "Journey Box");
  await session.waitForValue(`${edit}${byLabel("Hostname")}`, "journey-host");
  await session.type(`${edit}${byLabel("Name")}`, "Renamed Box");
  await session.click(`${edit}${byText("Update Machine", "button")}`);
  await session.waitFor(byText('Machine "Renamed Box" updated successfully!'));
  await session.waitFor(containingText("Renamed Box", "td"));
  const edited = await machine(created.id);
  assert.equal(edited.attributes.name, "Renamed Box");
  assert.equal(edited.attributes.hostname, "journey-host");
  assert.equal(edited.attributes.cores, 8);
  assert.deepEqual(edited.attributes.metadata, { site: "lab" });

  // Its license's policy asks for no heartbeat, so there is none to reset.
  await session.openRowMenu("Renamed Box", "Edit Machine");
  await session.waitFor(menuItem("Reset Heartbeat"), false);
  await session.pressKeys(["\uE00C"]);
  await session.waitFor(menuItem("Edit Machine"), false);

  // A seeded machine that sends heartbeats is reset.
  await session.chooseFromRowMenu("Build box", "Reset Heartbeat");
  const reset = dialog("Reset Machine Heartbeat");
  await session.waitFor(`${reset}${byText("Alive")}`);
  await session.click(`${reset}${byText("Reset Heartbeat", "button")}`);
  await session.waitFor(byText('Heartbeat reset successfully for "Build box"'));
  await session.waitFor(`${containingText("Build box", "tr")}${byText("Not Started")}`);
  const resetMachine = await machine("mach-build");
  assert.equal(resetMachine.attributes.heartbeatStatus, "NOT_STARTED");
  assert.equal(resetMachine.attributes.lastHeartbeat, null);

  await session.chooseFromRowMenu("Renamed Box", "Deactivate");
  const remove = dialog("Deactivate Machine");
  await session.waitFor(`${remove}${byText("fp-journey-01")}`);
  await session.type(`${remove}//input[@id='confirmation']`, "Renamed Box");
  await session.click(`${remove}${byText("Yes, Deactivate Machine", "button")}`);
  await session.waitFor(byText("Machine deactivated successfully"));
  await session.waitFor(containingText("Renamed Box", "td"), false);
  assert.equal(await machine(created.id), undefined);
});
