import { ChevronDownIcon, ChevronUpIcon } from "lucide-react";
import { useState } from "react";
import type { ProductResponse } from "./productApi";
import { CodeValue, CopyableItem, DetailItem, DetailPair, RecordTimes } from "@/components/details/DetailItem";
import { DetailsDialogFrame } from "@/components/details/DetailsDialogFrame";
import { CopyButton } from "@/components/shared/CopyButton";
import { ExternalLink } from "@/components/shared/ExternalLink";
import { MetadataBlock } from "@/components/shared/MetadataBlock";
import { Badge } from "@/components/ui/Badge";
import { Button } from "@/components/ui/Button";
import { formatDateTime } from "@/lib/dates";
import { DistributionBadge, PlatformName } from "./ProductDisplay";
import { useProductCodeSupport } from "./productStore";
import type { RecordDialogProps } from "@/components/shared/recordDialog";

const SHOWN_PERMISSIONS = 3;

function Permissions({ permissions }: { permissions: string[] }) {
  const [showAll, setShowAll] = useState(false);
  const many = permissions.length > SHOWN_PERMISSIONS;
  const shown = showAll || !many ? permissions : permissions.slice(0, SHOWN_PERMISSIONS);
  const toggle = many && (
    <Button type="button" variant="ghost" size="sm" className="h-6 px-2 text-xs" onClick={() => setShowAll(!showAll)}>
      {showAll ? "Show less" : `Show all (${permissions.length})`}
      {showAll ? <ChevronUpIcon /> : <ChevronDownIcon />}
    </Button>
  );
  return (
    <DetailItem label="Permissions" aside={toggle}>
      {permissions.length === 0 ? (
        <span className="text-muted-foreground">No permissions configured</span>
      ) : (
        <div className="flex flex-wrap gap-1">
          {shown.map((permission) => (
            <Badge key={permission} variant="outline" className="font-mono">
              {permission}
            </Badge>
          ))}
          {!showAll && many && <Badge variant="secondary">+{permissions.length - SHOWN_PERMISSIONS} more</Badge>}
        </div>
      )}
    </DetailItem>
  );
}

export function ProductDetailsDialog({ open, onClose, record: product }: RecordDialogProps<ProductResponse>) {
  const { supported } = useProductCodeSupport();
  if (!product) return null;
  const platforms = product.platforms ?? [];
  const distribution = (
    <DetailItem label="Distribution Strategy">
      <DistributionBadge strategy={product.distribution_strategy} outline />
    </DetailItem>
  );
  return (
    <DetailsDialogFrame open={open} onClose={onClose} noun="Product" className="sm:max-w-[600px]">
      <DetailItem label="Product Name">
        <span className="font-medium">{product.name}</span>
      </DetailItem>
      <CopyableItem label="Product ID" value={product.id} />
      {supported ? (
        <DetailPair>
          <DetailItem label="Product Code">
            {product.code ? (
              <CodeValue value={product.code}>
                <CopyButton
                  value={product.code}
                  label="Copy Product Code"
                  success="Product code copied to clipboard"
                  failure="Failed to copy product code"
                />
              </CodeValue>
            ) : (
              <span className="text-muted-foreground">No code assigned</span>
            )}
          </DetailItem>
          {distribution}
        </DetailPair>
      ) : (
        distribution
      )}
      {product.url && (
        <DetailItem label="Product URL">
          <ExternalLink href={product.url} className="break-all text-primary underline-offset-4 hover:underline">
            {product.url}
          </ExternalLink>
        </DetailItem>
      )}
      <DetailItem label="Platforms">
        {platforms.length === 0 ? (
          <span className="text-muted-foreground">No platforms specified</span>
        ) : (
          <div className="flex flex-wrap gap-3">
            {platforms.map((platform) => (
              <PlatformName key={platform} platform={platform} />
            ))}
          </div>
        )}
      </DetailItem>
      <Permissions permissions={product.permissions ?? []} />
      <MetadataBlock metadata={product.metadata} />
      <RecordTimes record={product} format={formatDateTime} />
    </DetailsDialogFrame>
  );
}
