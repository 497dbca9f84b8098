#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""check-kubernetes.py SERVER VERSION FOLDER

Reads the Kubernetes manifests in FOLDER, as no cluster runs here, and checks
what the cluster would only find out in production: the probes and ports
against the service's own routes and listening address, every argument
against the options velqua-server --help prints, the termination grace
against the drain delay and grace the container really runs with (its
arguments, else the defaults --help states), the memory against the measured
figures the Deployment carries, the autoscaler, the disruption budget and the
Service against the Deployment, and the locked-down security context."""

import re
import subprocess
import sys
from pathlib import Path

import yaml

server, version, folder = sys.argv[1], sys.argv[2], Path(sys.argv[3])
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def quantity(text):
    """A Kubernetes quantity in bytes or cores."""
    units = {"Ki": 2**10, "Mi": 2**20, "Gi": 2**30, "m": 1e-3, "": 1}
    match = re.fullmatch(r"([0-9.]+)(Ki|Mi|Gi|m|)", str(text))
    if not match:
        raise ValueError(f"not a quantity: {text}")
    return float(match.group(1)) * units[match.group(2)]


usage = subprocess.run([server, "--help"], check=True, capture_output=True, text=True).stdout
# "--grace <SECONDS> ... (default 10)." up to the next option.
described = dict(re.findall(r"--([a-z-]+)(?: <[A-Z:]+>)?\s+(.*?)(?=\n\s*-|\Z)", usage, re.S))


def default(option):
    match = re.search(r"default:? ([0-9.]+)", " ".join(described[option].split()))
    return float(match.group(1))


objects = {}
for path in sorted(folder.glob("*.yaml")):
    for document in yaml.safe_load_all(path.read_text()):
        objects[document["kind"]] = document
for kind in ("Kustomization", "Deployment", "Service", "HorizontalPodAutoscaler",
             "PodDisruptionBudget"):
    check(kind in objects, f"no {kind} in {folder}")
if failures:
    sys.exit("\n".join(failures))
listed = set(objects["Kustomization"]["resources"])
check(listed == {p.name for p in folder.glob("*.yaml")} - {"kustomization.yaml"},
      f"kustomization.yaml lists {sorted(listed)}, not every manifest")

deployment = objects["Deployment"]
pod = deployment["spec"]["template"]
labels = pod["metadata"]["labels"]
check(deployment["spec"]["selector"]["matchLabels"].items() <= labels.items(),
      "the Deployment's selector does not match its pods")
containers = pod["spec"]["containers"]
check(len(containers) == 1, "one container per pod")
container = containers[0]
check(container["image"] == f"velqua-server:{version}",
      f"image {container['image']} is not the one make image builds, velqua-server:{version}")

# Arguments: each one an option of the server, in --option=value form.
arguments = {}
for argument in container.get("args", []):
    name, _, value = argument.partition("=")
    check(name.startswith("--") and name[2:] in described and value,
          f"{argument} is not an option of velqua-server with its value")
    arguments[name[2:]] = value
environment = {e["name"]: e.get("value") for e in container.get("env", [])}


def setting(option, variable):
    if option in arguments:
        return float(arguments[option])
    if variable in environment:
        return float(environment[variable])
    return default(option)


# The image listens on 0.0.0.0:8080: the port, the probes and the Service follow it.
check("listen" not in arguments and "VELQUA_LISTEN" not in environment,
      "the listening address is the image's, 0.0.0.0:8080")
ports = {p["name"]: p["containerPort"] for p in container["ports"]}
check(ports == {"http": 8080}, f"container ports {ports}, not http: 8080")
for probe, path in (("readinessProbe", "/readyz"), ("livenessProbe", "/healthz")):
    get = container.get(probe, {}).get("httpGet", {})
    check(get.get("path") == path and get.get("port") in ("http", 8080),
          f"{probe} is not GET {path} on the http port")
    check(path in usage, f"velqua-server --help does not name {path}")

drain = setting("drain-delay", "VELQUA_DRAIN_DELAY")
grace = setting("grace", "VELQUA_GRACE")
readiness = container["readinessProbe"]
noticed = readiness.get("periodSeconds", 10) * readiness.get("failureThreshold", 3)
check(drain >= noticed,
      f"drain delay {drain} s is shorter than the readiness probe needs to notice ({noticed} s)")
check(pod["spec"]["terminationGracePeriodSeconds"] > drain + grace,
      f"terminationGracePeriodSeconds {pod['spec']['terminationGracePeriodSeconds']} is not "
      f"above the drain delay {drain} s and the grace {grace} s")

# Memory: the base, each worker drawing a large picture, and the whole cache.
annotations = deployment["metadata"]["annotations"]
workers = setting("workers", "VELQUA_WORKERS")
cache = setting("cache-mb", "VELQUA_CACHE_MB") * 2**20
needed = (quantity(annotations["velqua-signature/memory-base"]) +
          workers * quantity(annotations["velqua-signature/memory-per-large-worker"]) + cache)
resources = container["resources"]
limit = quantity(resources["limits"]["memory"])
check(limit >= needed, f"memory limit {limit / 2**20:.0f} MiB is below the "
      f"{needed / 2**20:.0f} MiB {workers:.0f} workers and the cache need")
check(limit <= 1.5 * needed, f"memory limit {limit / 2**20:.0f} MiB is far above the "
      f"{needed / 2**20:.0f} MiB measured")
check(quantity(resources["requests"]["memory"]) == limit, "memory request is not the limit")
cpu = quantity(resources["requests"]["cpu"])
check(cpu >= workers, f"{cpu} cores requested for {workers:.0f} workers")

# Security: no root, nothing written to the image, no way to more rights.
pod_security = pod["spec"].get("securityContext", {})
security = container.get("securityContext", {})
check(pod_security.get("runAsNonRoot") is True and security.get("runAsNonRoot") is True,
      "runAsNonRoot is not set on the pod and the container")
check(pod_security.get("runAsUser", 0) != 0, "the pod runs as user 0")
check(security.get("readOnlyRootFilesystem") is True, "the root file system is writable")
check(security.get("allowPrivilegeEscalation") is False, "privilege escalation is allowed")
check(security.get("privileged", False) is False, "the container is privileged")
check(security.get("capabilities", {}).get("drop") == ["ALL"],
      "not every capability is dropped")
check(not security.get("capabilities", {}).get("add"), "capabilities are added")
check(pod["spec"].get("automountServiceAccountToken") is False,
      "the service account's token is mounted")

service = objects["Service"]
check(service["spec"]["selector"].items() <= labels.items(),
      "the Service's selector does not match the pods")
check(all(p["targetPort"] in ports or p["targetPort"] in ports.values()
          for p in service["spec"]["ports"]), "the Service targets a port the pod lacks")

autoscaler = objects["HorizontalPodAutoscaler"]
target = autoscaler["spec"]["scaleTargetRef"]
check(target["kind"] == "Deployment" and target["name"] == deployment["metadata"]["name"],
      "the autoscaler scales something else")
metrics = autoscaler["spec"]["metrics"]
check(any(m["type"] == "Resource" and m["resource"]["name"] == "cpu" and
          m["resource"]["target"]["type"] == "Utilization" for m in metrics),
      "the autoscaler does not follow processor use")
low, high = autoscaler["spec"]["minReplicas"], autoscaler["spec"]["maxReplicas"]
check(2 <= low < high, f"replicas {low} to {high}: at least two, room to grow")

budget = objects["PodDisruptionBudget"]
check(budget["spec"]["selector"]["matchLabels"].items() <= labels.items(),
      "the disruption budget's selector does not match the pods")
unavailable = budget["spec"].get("maxUnavailable")
available = budget["spec"].get("minAvailable")
check((unavailable is not None and 0 < unavailable < low) or
      (available is not None and 0 < available < low),
      "the disruption budget blocks every eviction or allows all copies to go")

if failures:
    sys.exit("\n".join(failures))
print(f"manifests checked: drain delay {drain:g} s + grace {grace:g} s < "
      f"{pod['spec']['terminationGracePeriodSeconds']} s; memory {limit / 2**20:.0f} MiB "
      f">= {needed / 2**20:.0f} MiB")
